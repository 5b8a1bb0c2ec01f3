// The Kermit hooks while there is no Kermit yet: start-up succeeds and loads
// the program icon, no transfer is ever active, closing needs no question
// and no command is Kermit's.
#include "kermit/kermit.h"

#include "plat/user.h"
#include "shell/shell.h"

BOOL KrmInit(HWND, BYTE*, INPUTCURSOR*, INT16*) {
  char name[16];
  LoadString(shell.hInst, 10116, name, sizeof name);  // "Kermit", the icon's name
  shell.hIconProgram = LoadIcon(shell.hInst, name);
  return TRUE;
}

int KrmQueryClose() { return IDYES; }

BOOL KrmCommand(HWND, WORD) { return FALSE; }

void KrmEngine() {}

BOOL KrmTransferActive() { return FALSE; }

void KrmDrawIconText(HWND, HDC) {}
