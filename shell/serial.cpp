// Closing and reading the serial port (opening it: shell/port.cpp).
#include "shell/serial.h"

#include <cstdlib>
#include <cstring>

#include "emulation/emulator.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/shell.h"

void ErrorText(int code, LPSTR buf, int size) {
  LoadString(shell.hInst, CommErrorString(code), buf, size);
}

void TellHostsTheTerminal() {
  if (emulator.curTermType == TERM_VT52) {
    SetCommTerminalType("vt52");
    return;
  }
  // A screen window that exists answers for the wrap mode now in force; before it is made, the
  // saved setting stands in.
  BOOL wrap = shell.hwndScreen ? SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_WRAP, 0) != 0
                               : settings.lineWrap != 0;
  SetCommTerminalType(wrap ? "vt100" : "vt100-nam");
}

void ClosePort(HWND hwndOwner, INT16* commId) {
  if (*commId < 0) return;
  if (CloseComm(*commId) < 0) {
    // After a failed close *commId keeps its value, so the callers' tests for a negative commId
    // still see an open port.
    MessageBoxId(hwndOwner, IDS_CANNOTCLOSEPORT, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  *commId = NO_PORT;
}

void SetHostErase(BOOL bkspIsDelete) {
  if (shell.commId >= 0) SetCommEraseChar(shell.commId, bkspIsDelete ? 127 : 8);
}

int ReadSerialInput() {
  INPUTCURSOR& rx = shell.rxCursor;
  // Unscanned bytes move to the front, leaving the free room as one run behind them. Source and
  // target can overlap, hence memmove.
  if (rx.count > 0 && rx.next != shell.rxBuffer) std::memmove(shell.rxBuffer, rx.next, rx.count);
  if (rx.count < 0) rx.count = 0;
  rx.next = shell.rxBuffer;
  // With a full buffer the driver is not asked at all, so the held state in the caption is not
  // refreshed either.
  if (rx.count >= RX_BUFFER_SIZE) return rx.count;
  COMSTAT stat{};
  int error = GetCommError(shell.commId, &stat);
  ShowOutputHeld((stat.status & CSTF_XOFFHOLD) != 0);
  // A pending error (overrun, framing, parity) only costs this poll.
  if (error != 0 || stat.cbInQue == 0) return rx.count;
  int room = RX_BUFFER_SIZE - rx.count;
  int want = static_cast<int>(stat.cbInQue) < room ? static_cast<int>(stat.cbInQue) : room;
  // The driver negates the count when an error came up during the read.
  int got = std::abs(ReadComm(shell.commId, shell.rxBuffer + rx.count, want));
  // The count is capped at what was asked for, so rx.count cannot pass RX_BUFFER_SIZE: with 30
  // bytes kept, want 50 and got 20, it becomes 50.
  rx.count = static_cast<INT16>(rx.count + (got < want ? got : want));
  return rx.count;
}
