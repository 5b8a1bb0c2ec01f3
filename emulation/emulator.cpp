// The binding of the active emulator, and the replies both terminals send.
#include <cstdio>

#include "emulation/host.h"
#include "emulation/terminals.h"

EMULATOR emulator;
TERMMODES termModes;
EMULATIONHOST emulationHost;

void SelectEmulator(int type) {
  bool vt52 = type == TERM_VT52;
  emulator.curTermType = static_cast<INT16>(vt52 ? TERM_VT52 : TERM_VT100);
  emulator.scan = vt52 ? ScanVt52 : ScanVt100;
  emulator.translateKey = vt52 ? TranslateVt52Key : TranslateVt100Key;
  emulator.inputMask = 127;
  (vt52 ? vt52Scanner : vt100Scanner).startCond = 0;
}

// A scanner is not re-entrant: while it runs, the echo of what its actions
// send is queued by SendToLine (the shell scans it once the scanner has
// returned). The receive path and the echo path say so themselves; any
// other caller is covered here.
INT16 ScanInput() {
  if (!emulator.scan) return 0;
  if (emulationHost.scanning) return emulator.scan();
  emulationHost.scanning = TRUE;
  INT16 result = emulator.scan();
  emulationHost.scanning = FALSE;
  return result;
}

void TranslateKey(WORD command) {
  if (emulator.translateKey) emulator.translateKey(command);
}

void SendIdentify(int type) {
  static const char vt52[] = "\033/Z";
  static const char vt100[] = "\033[?1;0c";
  if (type == TERM_VT52)
    SendToLine(reinterpret_cast<const BYTE*>(vt52), sizeof vt52 - 1);
  else if (type == TERM_VT100)
    SendToLine(reinterpret_cast<const BYTE*>(vt100), sizeof vt100 - 1);
}

void SendCursorReport(LONG position) {
  char report[24];
  int n = std::snprintf(report, sizeof report, "\033[%d;%dR", static_cast<INT16>(LOWORD(position)),
                        static_cast<INT16>(HIWORD(position)));
  SendToLine(reinterpret_cast<const BYTE*>(report), n);
}
