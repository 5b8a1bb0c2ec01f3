// The VT52 scanner: its rule list, the table of its escape finals, and the
// actions. Two-character escape sequences, the four-character direct
// cursor address, keypad modes, the graphics set chosen directly (no
// SO/SI), and the switch to VT100.
#include <iterator>

#include "emulation/terminals.h"

using namespace vt52;

namespace {

// The row of ESC Y until its column arrives.
INT16 pendingRow = 0;

int EnterAnsiMode(SCANNER& s) { return SwitchEmulator(s, TERM_VT100); }

// ---- Direct cursor address: ESC Y row column, each as code − 31 ---------------------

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

// ---- Escape sequences -------------------------------------------------------------

constexpr FINAL kEscapeFinals[] = {
    {'<', EnterAnsiMode},
    {'=', Effect<KeypadApplication>},
    {'>', Effect<KeypadNumeric>},
    {'A', Request<STCMD_UP, 1>},
    {'B', Request<STCMD_DOWN, 1>},
    {'C', Request<STCMD_RIGHT, 1>},
    {'D', Request<STCMD_LEFT, 1>},
    {'F', Request<STCMD_CHARSET, 2>},  // graphics set
    {'G', Request<STCMD_CHARSET, 0>},  // normal set
    {'H', Request<STCMD_HOME>},
    {'I', Request<STCMD_REVINDEX>},
    {'J', Request<STCMD_ERASEEOS>},
    {'K', Request<STCMD_ERASEEOL>},
    {'V', Enter<TEXT>},  // V W X ] ^ _ do nothing here
    {'W', Enter<TEXT>},
    {'X', Enter<TEXT>},
    {']', Enter<TEXT>},
    {'^', Enter<TEXT>},
    {'_', Enter<TEXT>},
    {'Y', Enter<ROW>},
    {'Z', Effect<Identify<TERM_VT52>>},
};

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
    /*  8 */ {In(TEXT), TOKEN_ONE, kEsc, Enter<ESCAPE>},
    /*  9 */ {kAll, TOKEN_ONE, kControl, Ignore},
    /* 10 */ {In(TEXT), TOKEN_RUN, kPrintable, WriteText},
    /* 11 */ FinalsRule<kEscapeFinals>(In(ESCAPE)),
    // An escape final that the table does not know ends the sequence silently.
    /* 12 */ {In(ESCAPE), TOKEN_ONE, kPrintable, Enter<TEXT>},
    /* 13 */ {In(ROW), TOKEN_ONE, kPrintable, AddressRow},
    /* 14 */ {In(COLUMN), TOKEN_ONE, kPrintable, AddressColumn},
};

}  // namespace

extern const RULELIST kVt52Rules = {kRules, static_cast<int>(std::size(kRules)), kConditions};
SCANNER vt52Scanner{.rules = &kVt52Rules};

INT16 ScanVt52() { return RunScanner(vt52Scanner); }
