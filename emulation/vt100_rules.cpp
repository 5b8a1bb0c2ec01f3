// The VT100 scanner: its rule list and the tables of the finals that end
// its sequences, each final in one row with its own action. The rules that
// take a table's finals are made from the table. The actions are in
// vt100_charsets.cpp (character sets and text), vt100_csi.cpp (control
// sequences) and vt100_terminal.cpp (the terminal as a whole).
#include <iterator>

#include "emulation/terminals.h"

using namespace vt100;

namespace {

// ---- Escape sequences ------------------------------------------------------------

constexpr FINAL kEscapeFinals[] = {
    {'#', Enter<HASH>},
    {'(', Enter<SCS_G0>},
    {')', Enter<SCS_G1>},
    {'7', Request<STCMD_SAVECURSOR, 1>},  // DECSC: cursor position and attribute saved
    {'8', Request<STCMD_SAVECURSOR, 0>},  // DECRC: and restored
    {'=', Effect<KeypadApplication>},     // DECKPAM
    {'>', Effect<KeypadNumeric>},         // DECKPNM
    {'D', Request<STCMD_INDEX, 1>},       // IND
    {'E', Request<STCMD_NEWLINE, 1>},     // NEL
    {'H', Request<STCMD_TABSTOP, 1>},     // HTS: a stop at the cursor column
    {'M', Request<STCMD_REVINDEX>},       // RI
    {'Z', Effect<Identify<TERM_VT100>>},  // DECID
    {'[', StartControlSequence},          // CSI
    {'c', Effect<ResetTerminal>},         // RIS
};

// ESC # 7 shows the character set, ESC # 8 fills the screen with E; 3 to 6
// (double-height and double-width lines) are not drawn by this terminal.
constexpr FINAL kHashFinals[] = {
    {'3', Enter<TEXT>},
    {'4', Enter<TEXT>},
    {'5', Enter<TEXT>},
    {'6', Enter<TEXT>},
    {'7', Request<STCMD_SHOWCHARSET>},
    {'8', Request<STCMD_ALIGN>},  // DECALN
};

// After ESC ( for G0 and ESC ) for G1.
constexpr FINAL kDesignations[] = {
    {'0', Designate<GRAPHICS_SET>},
    {'1', Designate<NORMAL_SET>},
    {'2', Designate<GRAPHICS_SET>},
    {'A', Designate<BRITISH_SET>},
    {'B', Designate<NORMAL_SET>},
    {'<', Enter<TEXT>},  // nothing is designated
};

// ---- Control sequences --------------------------------------------------------------

// ESC [ final: every parameter reads as 0.
constexpr FINAL kFinalsWithoutParams[] = {
    {';', EndParam},  // an empty first parameter; the sequence goes on
    {'?', Enter<DEC>},
    {'A', Request<STCMD_UP, 1>},
    {'B', Request<STCMD_DOWN, 1>},
    {'C', Request<STCMD_RIGHT, 1>},
    {'D', Request<STCMD_LEFT, 1>},
    {'H', Request<STCMD_HOME>},
    {'f', Request<STCMD_HOME>},
    {'J', Request<STCMD_ERASEEOS>},
    {'K', Request<STCMD_ERASEEOL>},
    {'L', Request<STCMD_INSLINE, 1>},
    {'M', Request<STCMD_DELLINE, 1>},
    {'P', Request<STCMD_DELCHAR, 1>},
    {'c', Effect<Identify<TERM_VT100>>},
    {'g', Request<STCMD_TABSTOP, 0>},      // the stop at the cursor cleared
    {'m', Request<STCMD_ATTRIBUTE, 0>},    // all renditions off
    {'r', Request<STCMD_REGION, 0>},       // the whole screen
    {'x', Effect<RequestLineParameters>},  // request 0
};

// ESC [ parameters final.
constexpr FINAL kFinalsWithParams[] = {
    {';', EndParam},                       // an empty parameter; the sequence goes on
    {'A', Counted<STCMD_UP>},              // CUU
    {'B', Counted<STCMD_DOWN>},            // CUD
    {'C', Counted<STCMD_RIGHT>},           // CUF
    {'D', Counted<STCMD_LEFT>},            // CUB
    {'H', Effect<CursorPosition>},         // CUP
    {'f', Effect<CursorPosition>},         // HVP
    {'J', Effect<EraseInDisplay>},         // ED
    {'K', Effect<EraseInLine>},            // EL
    {'L', Counted<STCMD_INSLINE>},         // IL
    {'M', Counted<STCMD_DELLINE>},         // DL
    {'P', Counted<STCMD_DELCHAR>},         // DCH
    {'c', Effect<DeviceAttributes>},       // DA
    {'g', Effect<TabClear>},               // TBC
    {'h', Effect<SetAnsiModes>},           // SM
    {'l', Effect<ResetAnsiModes>},         // RM
    {'m', Effect<Renditions>},             // SGR
    {'n', Effect<DeviceStatus>},           // DSR
    {'r', Effect<ScrollingRegion>},        // DECSTBM
    {'x', Effect<RequestLineParameters>},  // DECREQTPARM
};

// ESC [ ? parameters final.
constexpr FINAL kDecFinals[] = {
    {';', EndDecParam},  // an empty parameter; the sequence goes on
    {'h', SetDecModes},
    {'l', ResetDecModes},
};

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
    /* 13 */ FinalsRule<kEscapeFinals>(In(ESCAPE)),
    /* 14 */ FinalsRule<kHashFinals>(In(HASH)),
    /* 15 */ FinalsRule<kDesignations>(In(SCS_G0)),
    /* 16 */ FinalsRule<kDesignations>(In(SCS_G1)),
    /* 17 */ {In(CSI), TOKEN_ONE, kDigit, FirstDigit},
    /* 18 */ FinalsRule<kFinalsWithoutParams>(In(CSI)),
    /* 19 */ {In(PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 20 */ {In(PARAM), TOKEN_ONE, Chars(";"), EndParam},
    /* 21 */ {In(PARAM), TOKEN_ONE, kPrintable, EndParamAndRescan},
    /* 22 */ {In(PARAM_END), TOKEN_ONE, kDigit, FirstDigit},
    /* 23 */ FinalsRule<kFinalsWithParams>(In(PARAM_END)),
    /* 24 */ {In(DEC), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 25 */ {In(DEC), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 26 */ {In(DEC_PARAM), TOKEN_ONE, kDigit, NextDigit},
    /* 27 */ {In(DEC_PARAM), TOKEN_ONE, Chars(";"), EndDecParam},
    /* 28 */ {In(DEC_PARAM), TOKEN_ONE, kPrintable, EndDecParamAndRescan},
    /* 29 */ {In(DEC_PARAM_END), TOKEN_ONE, kDigit, FirstDecDigit},
    /* 30 */ FinalsRule<kDecFinals>(In(DEC_PARAM_END)),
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

extern const RULELIST kVt100Rules = {kRules, static_cast<int>(std::size(kRules)), kConditions};
SCANNER vt100Scanner{.rules = &kVt100Rules};

INT16 ScanVt100() { return RunScanner(vt100Scanner); }
