// Recall Saved Setup: the saved record made live again. The port stays
// open, the rows and the fonts stay, and the profile is not read.
#include "emulation/emulator.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

void RecallSetup(HWND hwnd) {
  SetLiveFlags();
  SetHostErase(shell.curBkspIsDelete);
  if (shell.screenReady) SelectEmulator(settings.termType);

  shell.curScreenColor = settings.screenColor;
  shell.curTextColor = settings.textColor;
  termModes.reverse = settings.reverseVideo;
  ApplyColors(termModes.reverse);

  if (GetFocus() == shell.hwndMain && shell.hwndMain) SetCaretForFocus(TRUE);

  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_MARGINBELL, settings.marginBell);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_WRAP, settings.lineWrap);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_SMOOTH, settings.smoothScroll);
  SetScreenColumns(settings.columns);

  shell.localEchoOn = settings.localEcho;
  SetLineState(settings.localMode);

  // Without an open port there is nothing to program.
  if (shell.commId < 0) return;
  SetLineParameters(shell.dcb, settings, READ_AT_RECALL);
  int r = SetCommState(&shell.dcb);
  if (r < 0) MessageBoxId(hwnd, CommErrorString(r), MB_OK | MB_ICONINFORMATION);
}
