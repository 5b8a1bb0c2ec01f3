// The shell's side of emulation/host.h that has no other home: what a
// terminal reset returns to, the line's parameters, and a fault of the
// program. (SendToLine is in sendline.cpp, SendAnswerback in
// profilestrings.cpp, SetLocalEcho in winmain.cpp, ApplyColors and
// SetScreenColumns in shared.cpp.)
#include "emulation/host.h"

#include "shell/settings.h"
#include "shell/shell.h"

STARTMODES SavedStartModes() {
  STARTMODES m;
  m.localEcho = settings.localEcho != 0;
  m.autoLfCr = settings.autoLfCr != 0;
  m.cursorKeys = settings.cursorKeys != 0;
  m.altKeypad = settings.altKeypad != 0;
  m.smoothScroll = settings.smoothScroll != 0;
  m.reverse = settings.reverseVideo != 0;
  m.lineWrap = settings.lineWrap != 0;
  m.cursorShown = settings.cursorShown != 0;
  m.columns = settings.columns;
  return m;
}

const DCB& LineParameters() { return shell.dcb; }

void CloseForFault(LPCSTR text) {
  MessageBox(shell.hwndMain, text, shell.productName, MB_ICONEXCLAMATION | MB_OK);
  PostMessage(shell.hwndMain, WM_SYSCOMMAND, SC_CLOSE, 0);
}
