// The VT52 scanner: its rule list and actions. Two-character escape
// sequences, the four-character direct cursor address, keypad modes, the
// graphics set chosen directly (no SO/SI), and the switch to VT100.
#include <iterator>

#include "emulation/controls.h"
#include "emulation/terminals.h"

using namespace vt52;

namespace {

// The row of ESC Y until its column arrives.
INT16 pendingRow = 0;

// ---- Escape sequences -------------------------------------------------------------

// The finals that make one screen request.
struct SCREENFINAL {
  char final;
  WPARAM command;
  LPARAM value;
};

const SCREENFINAL kScreenFinals[] = {
    {'A', STCMD_UP, 1},
    {'B', STCMD_DOWN, 1},
    {'C', STCMD_RIGHT, 1},
    {'D', STCMD_LEFT, 1},
    {'F', STCMD_CHARSET, 2},  // graphics set
    {'G', STCMD_CHARSET, 0},  // normal set
    {'H', STCMD_HOME, 0},
    {'I', STCMD_REVINDEX, 0},
    {'J', STCMD_ERASEEOS, 0},
    {'K', STCMD_ERASEEOL, 0},
};

int StartEscape(SCANNER& s) {
  s.startCond = ESCAPE;
  return 0;
}

int ScreenFinal(SCANNER& s) {
  for (const SCREENFINAL& f : kScreenFinals)
    if (f.final == s.tokenBuf[0]) ScreenCommand(f.command, f.value);
  s.startCond = TEXT;
  return 0;
}

int EnterAnsiMode(SCANNER& s) { return SwitchEmulator(s, TERM_VT100); }

int KeypadApplication(SCANNER& s) {
  shell.curAltKeypad = 1;
  s.startCond = TEXT;
  return 0;
}

int KeypadNumeric(SCANNER& s) {
  shell.curAltKeypad = 0;
  s.startCond = TEXT;
  return 0;
}

int Identify(SCANNER& s) {
  SendIdentify(TERM_VT52);
  s.startCond = TEXT;
  return 0;
}

// Also the end of an escape with a final that the terminal does not know.
int EndSilently(SCANNER& s) {
  s.startCond = TEXT;
  return 0;
}

// ---- Direct cursor address: ESC Y row column, each as code − 31 ---------------------

int StartAddress(SCANNER& s) {
  s.startCond = ROW;
  return 0;
}

int AddressRow(SCANNER& s) {
  pendingRow = static_cast<INT16>(s.tokenBuf[0] - 31);
  s.startCond = COLUMN;
  return 0;
}

int AddressColumn(SCANNER& s) {
  ScreenCommand(STCMD_GOTO, MAKELPARAM(pendingRow, s.tokenBuf[0] - 31));
  s.startCond = TEXT;
  return 0;
}

// ---- The rule list -----------------------------------------------------------------------

constexpr uint32_t kAll = kAllConditions;

constexpr RULE kRules[] = {
    /*  0 */ {kAll, TOKEN_RUN, kEnq, AnswerEnq},
    /*  1 */ {kAll, TOKEN_RUN, kBel, RingBell},
    /*  2 */ {kAll, TOKEN_RUN, kBs, Backspace},
    /*  3 */ {kAll, TOKEN_RUN, kHt, HorizontalTab},
    /*  4 */ {kAll, TOKEN_RUN, kLineFeeds, LineFeed},
    /*  5 */ {kAll, TOKEN_RUN, kCr, CarriageReturn},
    /*  6 */ {kAll, TOKEN_RUN, kCan, Cancel},
    /*  7 */ {kAll, TOKEN_RUN, kSub, Substitute},
    /*  8 */ {In(TEXT), TOKEN_ONE, kEsc, StartEscape},
    /*  9 */ {kAll, TOKEN_ONE, kControl, Ignore},
    /* 10 */ {In(TEXT), TOKEN_RUN, kPrintable, WriteText},
    /* 11 */ {In(ESCAPE), TOKEN_ONE, Chars("<"), EnterAnsiMode},
    /* 12 */ {In(ESCAPE), TOKEN_ONE, Chars("="), KeypadApplication},
    /* 13 */ {In(ESCAPE), TOKEN_ONE, Chars(">"), KeypadNumeric},
    /* 14 */ {In(ESCAPE), TOKEN_ONE, Chars("A"), ScreenFinal},
    /* 15 */ {In(ESCAPE), TOKEN_ONE, Chars("B"), ScreenFinal},
    /* 16 */ {In(ESCAPE), TOKEN_ONE, Chars("C"), ScreenFinal},
    /* 17 */ {In(ESCAPE), TOKEN_ONE, Chars("D"), ScreenFinal},
    /* 18 */ {In(ESCAPE), TOKEN_ONE, Chars("F"), ScreenFinal},
    /* 19 */ {In(ESCAPE), TOKEN_ONE, Chars("G"), ScreenFinal},
    /* 20 */ {In(ESCAPE), TOKEN_ONE, Chars("H"), ScreenFinal},
    /* 21 */ {In(ESCAPE), TOKEN_ONE, Chars("I"), ScreenFinal},
    /* 22 */ {In(ESCAPE), TOKEN_ONE, Chars("J"), ScreenFinal},
    /* 23 */ {In(ESCAPE), TOKEN_ONE, Chars("K"), ScreenFinal},
    /* 24 */ {In(ESCAPE), TOKEN_ONE, Chars("VWX]^_"), EndSilently},
    /* 25 */ {In(ESCAPE), TOKEN_ONE, Chars("Y"), StartAddress},
    /* 26 */ {In(ESCAPE), TOKEN_ONE, Chars("Z"), Identify},
    /* 27 */ {In(ESCAPE), TOKEN_ONE, kPrintable, EndSilently},
    /* 28 */ {In(ROW), TOKEN_ONE, kPrintable, AddressRow},
    /* 29 */ {In(COLUMN), TOKEN_ONE, kPrintable, AddressColumn},
};

}  // namespace

extern const RULELIST kVt52Rules = {kRules, static_cast<int>(std::size(kRules)), kConditions};
SCANNER vt52Scanner{.rules = &kVt52Rules};

INT16 ScanVt52() { return RunScanner(vt52Scanner); }
