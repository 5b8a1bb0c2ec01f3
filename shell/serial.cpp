// Opening, programming, reading and closing the serial port.
#include "shell/serial.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// One failed name: the error text and "  Try another port?" under the
// port's name. TRUE for Yes.
BOOL AskTryAnother(LPCSTR portName, int code) {
  char error[80], question[80], text[160];
  ErrorText(code, error, sizeof error);
  LoadString(shell.hInst, 138, question, sizeof question);
  std::snprintf(text, sizeof text, "%s%s", error, question);
  return MessageBox(shell.hwndMain, text, portName, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void SetCaptionForPort(LPCSTR portName) {
  char prefix[80], caption[96];
  LoadString(shell.hInst, 102, prefix, sizeof prefix);
  std::snprintf(caption, sizeof caption, "%s%s", prefix, portName);
  SetWindowText(shell.hwndMain, caption);
}

// The control block from the saved settings; every other field keeps what
// the driver reported.
void FillDcb(DCB& dcb, const TERMSETTINGS& s) {
  dcb.BaudRate = static_cast<DWORD>(s.baudRate);
  dcb.ByteSize = s.byteSize;
  dcb.Parity = s.parity;
  dcb.StopBits = s.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fParity = dcb.fPeChar = s.parityCheck != 0;
  dcb.PeChar = '?';
  dcb.fOutX = dcb.fInX = s.xonXoff != 0;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  dcb.XonLim = 32;
  dcb.XoffLim = static_cast<UINT>(RX_QUEUE_SIZE - s.xoffPoint);
  dcb.fBinary = 1;
  dcb.fNull = 1;
  dcb.fDtrDisable = 0;
}

// Reading or programming the parameters failed: the error, then no port.
BOOL FailOpenedPort(int code) {
  MessageBoxId(shell.hwndMain, code, MB_OK | MB_ICONEXCLAMATION);
  ClosePort(shell.hwndMain, &shell.commId);
  return FALSE;
}

}  // namespace

void ErrorText(int code, LPSTR buf, int size) {
  LoadString(shell.hInst, static_cast<WORD>(code), buf, size);
}

BOOL OpenPort(HINSTANCE) {
  const char* names[] = {settings.port1, settings.port2};
  const char* opened = nullptr;
  for (const char* name : names) {
    shell.commId = static_cast<INT16>(OpenComm(name, RX_QUEUE_SIZE, TX_QUEUE_SIZE));
    if (shell.commId >= 0) {
      opened = name;
      break;
    }
    if (!AskTryAnother(name, shell.commId)) return FALSE;
  }
  if (!opened) {
    MessageBoxId(shell.hwndMain, 110, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetCaptionForPort(opened);
  // A host on a pseudo-terminal sees the size of the screen, as on a login.
  SetCommWindowSize(shell.commId, settings.rows, settings.columns);
  SetHostErase(settings.bkspIsDelete);
  int r = GetCommState(shell.commId, &shell.dcb);
  if (r < 0) return FailOpenedPort(r);
  FillDcb(shell.dcb, settings);
  r = SetCommState(&shell.dcb);
  if (r < 0) return FailOpenedPort(r);
  return TRUE;
}

void ClosePort(HWND hwndOwner, INT16* commId) {
  if (*commId < 0) return;
  if (CloseComm(*commId) < 0) {
    MessageBoxId(hwndOwner, 111, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  *commId = NO_PORT;
}

void SetHostErase(BOOL bkspIsDelete) {
  if (shell.commId >= 0) SetCommEraseChar(shell.commId, bkspIsDelete ? 127 : 8);
}

int ReadSerialInput() {
  INPUTCURSOR& rx = shell.rxCursor;
  if (rx.count > 0 && rx.next != shell.rxBuffer) std::memmove(shell.rxBuffer, rx.next, rx.count);
  if (rx.count < 0) rx.count = 0;
  rx.next = shell.rxBuffer;
  if (rx.count >= RX_BUFFER_SIZE) return rx.count;
  COMSTAT stat{};
  // A pending error (overrun, framing, parity) only costs this poll.
  if (GetCommError(shell.commId, &stat) != 0 || stat.cbInQue == 0) return rx.count;
  int room = RX_BUFFER_SIZE - rx.count;
  int want = static_cast<int>(stat.cbInQue) < room ? static_cast<int>(stat.cbInQue) : room;
  // The driver negates the count when an error came up during the read.
  int got = std::abs(ReadComm(shell.commId, shell.rxBuffer + rx.count, want));
  rx.count = static_cast<INT16>(rx.count + (got < want ? got : want));
  return rx.count;
}
