// The VT100 scanner: its rule list, and the actions of text, controls,
// escape sequences, character-set designation and shifts. Control
// sequences with parameters are in vt100_csi.cpp.
#include <iterator>

#include "emulation/controls.h"
#include "emulation/finals.h"
#include "emulation/vt100.h"

using namespace vt100;

namespace {

// The character sets: what is designated as G0 and G1 and which of them SO
// or SI invoked. Kept across selections. The screen knows two sets, normal
// and graphics; the British set is the normal one with a pound sign in
// place of "#", put in by the text rule.
enum CHARSET { NORMAL_SET = 0, BRITISH_SET = 1, GRAPHICS_SET = 2 };
int g0Set = NORMAL_SET, g1Set = NORMAL_SET;
int shiftOut = 0;

// The set as the screen is told it.
LPARAM ScreenSet(int set) { return set == GRAPHICS_SET ? GRAPHICS_SET : NORMAL_SET; }

int InvokedSet() { return shiftOut ? g1Set : g0Set; }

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
    {'c', TEXT, ResetTerminal},  // RIS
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

// The actions that only change the condition.
template <CONDITION C>
int Enter(SCANNER& s) {
  s.startCond = C;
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

// ---- Character sets ----------------------------------------------------------------

struct DESIGNATION {
  char final;
  int set;  // -1: nothing is designated
};

const DESIGNATION kDesignations[] = {
    {'0', GRAPHICS_SET}, {'1', NORMAL_SET}, {'2', GRAPHICS_SET},
    {'A', BRITISH_SET},  {'B', NORMAL_SET}, {'<', -1},
};

// A set designated as the invoked one shows at once.
void Designate(SCANNER& s, int* g, int invokedBy) {
  s.startCond = TEXT;
  for (const DESIGNATION& d : kDesignations) {
    if (d.final != s.tokenBuf[0] || d.set < 0) continue;
    *g = d.set;
    if (shiftOut == invokedBy) ScreenCommand(STCMD_CHARSET, ScreenSet(*g));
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

// Text in the invoked set: the British set shows "#" as the pound sign
// (0xA3 in the screen's font). The token is the scanner's own copy.
constexpr BYTE kPoundSign = 0xA3;

int WriteTextInSet(SCANNER& s) {
  if (InvokedSet() == BRITISH_SET)
    for (int i = 0; i < s.tokenLen; ++i)
      if (s.tokenBuf[i] == '#') s.tokenBuf[i] = kPoundSign;
  return WriteText(s);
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

// ---- The rule list ---------------------------------------------------------------------

constexpr uint32_t kAll = kAllConditions;
// Where a printable character that no other rule takes ends the sequence.
constexpr uint32_t kInSequence = In(ESCAPE) | In(CSI) | In(HASH) | In(SCS_G0) | In(SCS_G1) |
                                 In(PARAM_END) | In(DEC) | In(DEC_PARAM_END) | In(ESC_INTER) |
                                 In(CSI_IGNORE);
// Where an intermediate character makes an escape sequence one that this
// terminal does not have.
constexpr uint32_t kEscapeSequence = In(ESCAPE) | In(HASH) | In(SCS_G0) | In(SCS_G1) | In(ESC_INTER);
// Where a parameter character or an intermediate that no other rule takes
// makes a control sequence one that this terminal does not have.
constexpr uint32_t kControlSequence = In(CSI) | In(PARAM_END) | In(DEC) | In(DEC_PARAM_END) | In(CSI_IGNORE);

// The characters of a sequence before its final: intermediates (space to
// "/") and parameter characters ("0" to "?": digits, ":", ";", "<" to "?").
constexpr CHARCLASS kIntermediate = Span(0x20, 0x2F);
constexpr CHARCLASS kParameterChar = Span(0x30, 0x3F);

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
    /* 10 */ {kAll, TOKEN_ONE, kEsc, Enter<ESCAPE>},
    /* 11 */ {kAll, TOKEN_ONE, kControl, Ignore},
    /* 12 */ {In(TEXT), TOKEN_RUN, kPrintable, WriteTextInSet},
    /* 13 */ {In(ESCAPE), TOKEN_ONE, Chars("#()78=>DEHMZ[c"), EscapeFinal},
    /* 14 */ {In(HASH), TOKEN_ONE, Chars("345678"), HashFinal},
    /* 15 */ {In(SCS_G0), TOKEN_ONE, Chars("012<AB"), DesignateG0},
    /* 16 */ {In(SCS_G1), TOKEN_ONE, Chars("012<AB"), DesignateG1},
    /* 17 */ {In(CSI), TOKEN_ONE, kDigit, FirstDigit},
    /* 18 */ {In(CSI), TOKEN_ONE, Chars(";?ABCDHJKLMPcfgmrx"), FinalWithoutParams},
    /* 19 */ {In(PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 20 */ {In(PARAM), TOKEN_ONE, Chars(";"), EndParam},
    /* 21 */ {In(PARAM), TOKEN_ONE, kPrintable, EndParamAndRescan},
    /* 22 */ {In(PARAM_END), TOKEN_ONE, kDigit, FirstDigit},
    /* 23 */ {In(PARAM_END), TOKEN_ONE, Chars(";ABCDHJKLMPcfghlmnrx"), FinalWithParams},
    /* 24 */ {In(DEC), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 25 */ {In(DEC), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 26 */ {In(DEC_PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 27 */ {In(DEC_PARAM), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 28 */ {In(DEC_PARAM), TOKEN_ONE, kPrintable, EndDecParamAndRescan},
    /* 29 */ {In(DEC_PARAM_END), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 30 */ {In(DEC_PARAM_END), TOKEN_ONE, Chars(";hl"), DecPrivateFinal},
    // An intermediate after ESC (but # ( and ) above): the escape sequence
    // is not this terminal's; its final ends it.
    /* 31 */ {kEscapeSequence, TOKEN_ONE, kIntermediate, Enter<ESC_INTER>},
    // A parameter marker but "?", an intermediate, or a parameter character
    // where none may stand: the control sequence is not this terminal's,
    // and all of it up to its final is dropped.
    /* 32 */ {kControlSequence, TOKEN_ONE, kIntermediate | kParameterChar, Enter<CSI_IGNORE>},
    // A sequence that the tables do not know ends at its final character.
    /* 33 */ {kInSequence, TOKEN_ONE, kPrintable, Enter<TEXT>},
};

}  // namespace

void ResetCharacterSets() {
  g0Set = g1Set = NORMAL_SET;
  shiftOut = 0;
}

extern const RULELIST kVt100Rules = {kRules, static_cast<int>(std::size(kRules)), kConditions};
SCANNER vt100Scanner{.rules = &kVt100Rules};

INT16 ScanVt100() { return RunScanner(vt100Scanner); }
