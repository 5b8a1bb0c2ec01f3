// Recall Saved Setup: the saved record made live again. The port stays
// open, the rows and the fonts stay, and the profile is not read.
#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// The line parameters of the saved record; other fields stay as they are.
void RecallLineParameters(DCB& dcb, const TERMSETTINGS& s) {
  dcb.BaudRate = static_cast<DWORD>(s.baudRate);
  dcb.ByteSize = s.byteSize;
  dcb.Parity = s.parity;
  dcb.StopBits = s.stopBits == 1 ? ONESTOPBIT : TWOSTOPBITS;
  dcb.fParity = dcb.fPeChar = s.parityCheck & 1;
  dcb.fOutX = dcb.fInX = s.xonXoff & 1;
  dcb.XoffLim = static_cast<UINT>(RX_QUEUE_SIZE - s.xoffPoint);
}

}  // namespace

void RecallSetup(HWND hwnd) {
  shell.curAutoAnswerback = settings.autoAnswerback;
  shell.curBreakEnabled = settings.breakEnabled;
  shell.curBkspIsDelete = settings.bkspIsDelete;
  SetHostErase(shell.curBkspIsDelete);
  shell.curCursorKeys = settings.cursorKeys;
  shell.curAltKeypad = settings.altKeypad;
  shell.curWarningBell = settings.warningBell;
  shell.curAutoLfCr = settings.autoLfCr;
  if (shell.screenReady) SelectEmulator(settings.termType);

  shell.curScreenColor = settings.screenColor;
  shell.curTextColor = settings.textColor;
  shell.curReverse = settings.reverseVideo;
  ApplyColors(shell.curReverse);

  shell.curBlockCursor = settings.blockCursor;
  shell.curCursorShown = settings.cursorShown;
  if (GetFocus() == shell.hwndMain && shell.hwndMain) SetCaretForFocus(TRUE);

  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_MARGINBELL, settings.marginBell);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_WRAP, settings.lineWrap);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_SMOOTH, settings.smoothScroll);
  SetScreenColumns(settings.columns);

  shell.localEchoOn = settings.localEcho;
  SetLineState(settings.localMode);

  // Without an open port there is nothing to program.
  if (shell.commId < 0) return;
  RecallLineParameters(shell.dcb, settings);
  int r = SetCommState(&shell.dcb);
  if (r < 0) MessageBoxId(hwnd, r, MB_OK | MB_ICONINFORMATION);
}
