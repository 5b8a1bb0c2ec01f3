// What the VT100 does to and tells about the terminal as a whole: the
// report of the line parameters, and the full reset.
#include <cstdio>

#include "emulation/host.h"
#include "emulation/terminals.h"

namespace {

// The speed codes of the report: the VT100's rates and their codes, in
// rising order. A rate between two is reported as the lower one; rates above
// 19200 baud, which the VT100 did not have, as 128 (38400).
struct SPEEDCODE {
  DWORD baud;
  int code;
};

constexpr SPEEDCODE kSpeedCodes[] = {
    {50, 0},     {75, 8},     {110, 16},   {134, 24},   {150, 32},    {200, 40},
    {300, 48},   {600, 56},   {1200, 64},  {1800, 72},  {2000, 80},   {2400, 88},
    {3600, 96},  {4800, 104}, {9600, 112}, {19200, 120}, {38400, 128},
};

int SpeedCode(DWORD baud) {
  int code = kSpeedCodes[0].code;
  for (const SPEEDCODE& s : kSpeedCodes)
    if (s.baud <= baud) code = s.code;
  return code;
}

// Parity: 1 none, 4 odd, 5 even. Mark and space parity, which the VT100
// did not have, send the eighth bit fixed: no parity to the host.
struct PARITYCODE {
  BYTE parity;
  int code;
};

constexpr PARITYCODE kParityCodes[] = {{ODDPARITY, 4}, {EVENPARITY, 5}};

int ParityCode(BYTE parity) {
  for (const PARITYCODE& p : kParityCodes)
    if (p.parity == parity) return p.code;
  return 1;
}

}  // namespace

// The reply to request 0 says that reports may also come unasked (2), to
// request 1 that they come only when asked (3). Both speeds are the line's;
// the clock multiplier is 1 and the switch block 0.
void ReportLineParameters(int request) {
  if (request != 0 && request != 1) return;
  const DCB& line = LineParameters();
  int speed = SpeedCode(line.BaudRate);
  char reply[40];
  int n = std::snprintf(reply, sizeof reply, "\033[%d;%d;%d;%d;%d;1;0x", request + 2, ParityCode(line.Parity),
                        line.ByteSize == 8 ? 1 : 2, speed, speed);
  SendToLine(reinterpret_cast<const BYTE*>(reply), n);
}

// As a VT100 after power-up, the line and the settings untouched: both
// character sets normal, the screen blank with the whole screen as region,
// tab stops every eight columns, no renditions, the cursor home (and saved
// there); every mode as the saved settings start it.
void ResetTerminal() {
  ResetCharacterSets();
  ResetModes();
  ScreenCommand(STCMD_RESET);
}
