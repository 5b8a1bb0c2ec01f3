// The command dispatcher and typed characters, for now only what the line
// needs: Clear Comm Port, Break, long Break and Recall Saved Setup. Every
// number it does not know goes to the key translator.
#include "shell/commands.h"

#include "emulation/emulator.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

void DoMenuCommand(HWND hwnd, WORD command) {
  switch (command) {
    case IDM_CLEARCOMM: ClearCommPort(); break;
    case IDM_BREAK: StartBreak(hwnd); break;
    case IDM_LONGBREAK: StartLongBreak(hwnd); break;
    case IDM_RECALL: RecallSetup(hwnd); break;
    default:
      // Menu items whose dialogs do not exist yet do nothing.
      if (command >= 200) TranslateKey(command);
      break;
  }
}

void SendTypedChar(BYTE ch, int repeatCount) {
  if (repeatCount < 1) repeatCount = 1;
  BYTE piece[32];
  while (repeatCount > 0) {
    int n = repeatCount < 32 ? repeatCount : 32;
    for (int i = 0; i < n; ++i) piece[i] = ch;
    SendToLine(piece, n);
    repeatCount -= n;
  }
}
