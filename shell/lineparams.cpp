// The line parameters of the saved settings into the port's control block
// and back.
#include "shell/serial.h"

namespace {

BYTE StopBitsCode(BYTE saved, LINEREADING reading) {
  // The readings differ for values other than 1 and 2: a saved 0 means one stop bit at startup,
  // two otherwise.
  if (reading == READ_AT_STARTUP) return saved == 2 ? TWOSTOPBITS : ONESTOPBIT;
  return saved == 1 ? ONESTOPBIT : TWOSTOPBITS;
}

BOOL FlagOn(BYTE saved, LINEREADING reading) {
  // A saved 2 is on at startup but off otherwise, where bit 0 alone counts.
  return reading == READ_AT_STARTUP ? saved != 0 : (saved & 1) != 0;
}

}  // namespace

void SetLineParameters(DCB& dcb, const TERMSETTINGS& s, LINEREADING reading) {
  dcb.BaudRate = static_cast<DWORD>(s.baudRate);
  dcb.ByteSize = s.byteSize;
  dcb.Parity = s.parity;
  dcb.StopBits = StopBitsCode(s.stopBits, reading);
  dcb.fParity = dcb.fPeChar = FlagOn(s.parityCheck, reading);
  dcb.fOutX = dcb.fInX = FlagOn(s.xonXoff, reading);
  // The setting counts bytes from an empty queue, XoffLim from a full one; GetLineParameters
  // reverses this with the same subtraction.
  dcb.XoffLim = static_cast<UINT>(RX_QUEUE_SIZE - s.xoffPoint);
}

void SetLineConstants(DCB& dcb) {
  dcb.PeChar = '?';
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  dcb.XonLim = 32;
  dcb.fBinary = 1;
  dcb.fNull = 1;
  dcb.fDtrDisable = 0;
}

void GetLineParameters(const DCB& dcb, TERMSETTINGS& s) {
  s.baudRate = static_cast<LONG>(dcb.BaudRate);
  s.byteSize = dcb.ByteSize;
  s.parity = dcb.Parity;
  // One and a half stop bits are also saved as 2.
  s.stopBits = dcb.StopBits != ONESTOPBIT ? 2 : 1;
  s.parityCheck = dcb.fParity ? 1 : 0;
  // Flow control in one direction alone is saved as off.
  s.xonXoff = dcb.fOutX && dcb.fInX ? 1 : 0;
  s.xoffPoint = static_cast<INT16>(RX_QUEUE_SIZE - static_cast<int>(dcb.XoffLim));
}
