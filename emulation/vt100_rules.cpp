// The VT100 scanner: its rule list, and the actions of text, controls,
// escape sequences, character-set designation and shifts. Control
// sequences with parameters are in vt100_csi.cpp.
#include <iterator>

#include "emulation/controls.h"
#include "emulation/finals.h"
#include "emulation/vt100.h"

using namespace vt100;

namespace {

// The character sets: what is designated as G0 and G1 (0 normal, 2
// graphics) and which of them SO or SI invoked. Kept across selections.
int g0Set = 0, g1Set = 0;
int shiftOut = 0;

// ---- Escape sequences ------------------------------------------------------------

void SaveCursor() { ScreenCommand(STCMD_SAVECURSOR, 1); }        // DECSC
void RestoreCursor() { ScreenCommand(STCMD_SAVECURSOR, 0); }     // DECRC
void KeypadApplication() { shell.curAltKeypad = 1; }              // DECKPAM
void KeypadNumeric() { shell.curAltKeypad = 0; }                  // DECKPNM
void Index() { ScreenCommand(STCMD_INDEX, 1); }                   // IND
void NextLine() { ScreenCommand(STCMD_NEWLINE, 1); }              // NEL
void SetTabStop() { ScreenCommand(STCMD_TABSTOP, 1); }            // HTS
void ReverseIndex() { ScreenCommand(STCMD_REVINDEX); }            // RI
void Identify() { SendIdentify(TERM_VT100); }                     // DECID

struct ESCFINAL {
  char final;
  CONDITION then;
  void (*effect)();  // none for a sequence that only changes the condition
};

constexpr ESCFINAL kEscapeFinals[] = {
    {'#', HASH, nullptr},
    {'(', SCS_G0, nullptr},
    {')', SCS_G1, nullptr},
    {'7', TEXT, SaveCursor},
    {'8', TEXT, RestoreCursor},
    {'=', TEXT, KeypadApplication},
    {'>', TEXT, KeypadNumeric},
    {'D', TEXT, Index},
    {'E', TEXT, NextLine},
    {'H', TEXT, SetTabStop},
    {'M', TEXT, ReverseIndex},
    {'Z', TEXT, Identify},
    {'[', CSI, StartControlSequence},
    {'c', TEXT, nullptr},  // RIS: consumed; the terminal is not reset
};

constexpr auto kEscapeIndex = IndexFinals(kEscapeFinals);

int EscapeFinal(SCANNER& s) {
  s.startCond = TEXT;
  if (const ESCFINAL* e = FindFinal(kEscapeFinals, kEscapeIndex, s.tokenBuf[0])) {
    s.startCond = e->then;
    if (e->effect) e->effect();
  }
  return 0;
}

int StartEscape(SCANNER& s) {
  s.startCond = ESCAPE;
  return 0;
}

// ESC # 7 shows the character set, ESC # 8 fills the screen with E; 3 to 6
// (double-height and double-width lines) are not drawn by this terminal.
int HashFinal(SCANNER& s) {
  if (s.tokenBuf[0] == '7') ScreenCommand(STCMD_SHOWCHARSET);
  if (s.tokenBuf[0] == '8') ScreenCommand(STCMD_ALIGN);
  s.startCond = TEXT;
  return 0;
}

// A sequence that the tables do not know ends at its printable character.
int EndSilently(SCANNER& s) {
  s.startCond = TEXT;
  return 0;
}

// ---- Character sets ----------------------------------------------------------------

struct DESIGNATION {
  char final;
  int set;  // -1: nothing is designated
};

const DESIGNATION kDesignations[] = {
    {'0', 2}, {'1', 0}, {'2', 2}, {'A', 0}, {'B', 0}, {'<', -1},
};

// A set designated as the invoked one shows at once.
void Designate(SCANNER& s, int* g, int invokedBy) {
  s.startCond = TEXT;
  for (const DESIGNATION& d : kDesignations) {
    if (d.final != s.tokenBuf[0] || d.set < 0) continue;
    *g = d.set;
    if (shiftOut == invokedBy) ScreenCommand(STCMD_CHARSET, *g);
    break;
  }
}

int DesignateG0(SCANNER& s) {
  Designate(s, &g0Set, 0);
  return 0;
}

int DesignateG1(SCANNER& s) {
  Designate(s, &g1Set, 1);
  return 0;
}

int ShiftOut(SCANNER&) {
  shiftOut = 1;
  ScreenCommand(STCMD_CHARSET, g1Set);
  return 0;
}

int ShiftIn(SCANNER&) {
  shiftOut = 0;
  ScreenCommand(STCMD_CHARSET, g0Set);
  return 0;
}

// ---- The rule list ---------------------------------------------------------------------

constexpr uint32_t kAll = kAllConditions;
// Where a printable character that no other rule takes ends the sequence.
constexpr uint32_t kInSequence = In(ESCAPE) | In(CSI) | In(HASH) | In(SCS_G0) | In(SCS_G1) |
                                 In(PARAM_END) | In(DEC) | In(DEC_PARAM_END);

constexpr RULE kRules[] = {
    /*  0 */ {kAll, TOKEN_RUN, kEnq, AnswerEnq},
    /*  1 */ {kAll, TOKEN_RUN, kBel, RingBell},
    /*  2 */ {kAll, TOKEN_RUN, kBs, Backspace},
    /*  3 */ {kAll, TOKEN_RUN, kHt, HorizontalTab},
    /*  4 */ {kAll, TOKEN_RUN, kLineFeeds, LineFeed},
    /*  5 */ {kAll, TOKEN_RUN, kCr, CarriageReturn},
    /*  6 */ {kAll, TOKEN_RUN, kSo, ShiftOut},
    /*  7 */ {kAll, TOKEN_RUN, kSi, ShiftIn},
    /*  8 */ {kAll, TOKEN_RUN, kCan, Cancel},
    /*  9 */ {kAll, TOKEN_RUN, kSub, Substitute},
    /* 10 */ {kAll, TOKEN_ONE, kEsc, StartEscape},
    /* 11 */ {kAll, TOKEN_ONE, kControl, Ignore},
    /* 12 */ {In(TEXT), TOKEN_RUN, kPrintable, WriteText},
    /* 13 */ {In(ESCAPE), TOKEN_ONE, Chars("#()78=>DEHMZ[c"), EscapeFinal},
    /* 14 */ {In(HASH), TOKEN_ONE, Chars("345678"), HashFinal},
    /* 15 */ {In(SCS_G0), TOKEN_ONE, Chars("012<AB"), DesignateG0},
    /* 16 */ {In(SCS_G1), TOKEN_ONE, Chars("012<AB"), DesignateG1},
    /* 17 */ {In(CSI), TOKEN_ONE, kDigit, FirstDigit},
    /* 18 */ {In(CSI), TOKEN_ONE, Chars(";?ABCDHJKLMPcfgmr"), FinalWithoutParams},
    /* 19 */ {In(PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 20 */ {In(PARAM), TOKEN_ONE, Chars(";"), EndParam},
    /* 21 */ {In(PARAM), TOKEN_ONE, kPrintable, EndParamAndRescan},
    /* 22 */ {In(PARAM_END), TOKEN_ONE, kDigit, FirstDigit},
    /* 23 */ {In(PARAM_END), TOKEN_ONE, Chars(";ABCDHJKLMPcfghlmnr"), FinalWithParams},
    /* 24 */ {In(DEC), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 25 */ {In(DEC), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 26 */ {In(DEC_PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 27 */ {In(DEC_PARAM), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 28 */ {In(DEC_PARAM), TOKEN_ONE, kPrintable, EndDecParamAndRescan},
    /* 29 */ {In(DEC_PARAM_END), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 30 */ {In(DEC_PARAM_END), TOKEN_ONE, Chars(";hl"), DecPrivateFinal},
    /* 31 */ {kInSequence, TOKEN_ONE, kPrintable, EndSilently},
};

}  // namespace

extern const RULELIST kVt100Rules = {kRules, static_cast<int>(std::size(kRules)), kConditions};
SCANNER vt100Scanner{.rules = &kVt100Rules};

INT16 ScanVt100() { return RunScanner(vt100Scanner); }
