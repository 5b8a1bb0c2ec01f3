// The VT100's character sets: what is designated as G0 and G1, which of
// them SO or SI invoked, and text written in the invoked one. Kept across
// selections of the emulator.
#include "emulation/terminals.h"

namespace {

int g0Set = NORMAL_SET, g1Set = NORMAL_SET;
int shiftOut = 0;

// The set as the screen is told it.
LPARAM ScreenSet(int set) { return set == GRAPHICS_SET ? GRAPHICS_SET : NORMAL_SET; }

int InvokedSet() { return shiftOut ? g1Set : g0Set; }

// The British set shows "#" as the pound sign (0xA3 in the screen's font).
constexpr BYTE kPoundSign = 0xA3;

}  // namespace

// A set designated as the invoked one shows at once.
void DesignateSet(bool g1, int set) {
  (g1 ? g1Set : g0Set) = set;
  if (shiftOut == static_cast<int>(g1)) ScreenCommand(STCMD_CHARSET, ScreenSet(set));
}

int ShiftOut(SCANNER&) {
  shiftOut = 1;
  ScreenCommand(STCMD_CHARSET, ScreenSet(g1Set));
  return 0;
}

int ShiftIn(SCANNER&) {
  shiftOut = 0;
  ScreenCommand(STCMD_CHARSET, ScreenSet(g0Set));
  return 0;
}

// The token is the scanner's own copy: the pound signs go in there.
int WriteTextInSet(SCANNER& s) {
  if (InvokedSet() == BRITISH_SET)
    for (int i = 0; i < s.tokenLen; ++i)
      if (s.tokenBuf[i] == '#') s.tokenBuf[i] = kPoundSign;
  return WriteText(s);
}

void ResetCharacterSets() {
  g0Set = g1Set = NORMAL_SET;
  shiftOut = 0;
}
