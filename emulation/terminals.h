// What the emulation's files share: the screen requests, the actions both
// terminals have, the finals tables that the rule lists are made from, and
// each terminal's scanner, start conditions and actions. The rest of the
// program reaches the emulators only through emulator.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "emulation/host.h"
#include "emulation/rules.h"
#include "screen/screen.h"

// ---- Screen requests ------------------------------------------------------------

// STM_COMMAND with a sub-code and its value.
inline void ScreenCommand(WPARAM code, LPARAM value = 0) {
  SendMessage(emulationHost.screen, STM_COMMAND, code, value);
}
inline void ScreenMode(WPARAM code, LPARAM value) {
  SendMessage(emulationHost.screen, STM_SETMODE, code, value);
}
inline void ScreenWrite(const BYTE* chars, int count) {
  SendMessage(emulationHost.screen, STM_WRITE, count, reinterpret_cast<LPARAM>(chars));
}

// ---- What both terminals do alike (controls.cpp) ------------------------------------

// The control characters. They are acted on wherever they arrive, also in
// the middle of a sequence, which then goes on; a run of one of them is one
// request with its count.
int AnswerEnq(SCANNER& s);       // a run of ENQ: the answerback once per ENQ, when automatic
int RingBell(SCANNER& s);        // a run of BEL: one beep per BEL, when the warning bell is on
int Backspace(SCANNER& s);       // a run of BS
int HorizontalTab(SCANNER& s);   // a run of HT
int LineFeed(SCANNER& s);        // a run of LF, VT, FF: index, or new line in new-line mode
int CarriageReturn(SCANNER& s);  // a run of CR
int Cancel(SCANNER& s);          // a run of CAN: the sequence ends
int Substitute(SCANNER& s);      // a run of SUB: the sequence ends, the SUBs are shown
int WriteText(SCANNER& s);       // a run of printable characters
int Ignore(SCANNER& s);          // any other control character

// The controls that both rule lists start with, in their order.
inline constexpr CHARCLASS kEnq = Chars("\x05");
inline constexpr CHARCLASS kBel = Chars("\x07");
inline constexpr CHARCLASS kBs = Chars("\x08");
inline constexpr CHARCLASS kHt = Chars("\x09");
inline constexpr CHARCLASS kLineFeeds = Chars("\x0A\x0B\x0C");
inline constexpr CHARCLASS kCr = Chars("\x0D");
inline constexpr CHARCLASS kSo = Chars("\x0E");
inline constexpr CHARCLASS kSi = Chars("\x0F");
inline constexpr CHARCLASS kCan = Chars("\x18");
inline constexpr CHARCLASS kSub = Chars("\x1A");
inline constexpr CHARCLASS kEsc = Chars("\x1B");

void KeypadApplication();  // ESC =: the keypad sends its application strings
void KeypadNumeric();      // ESC >: the keypad sends its digits
template <int TYPE>
void Identify() {  // ESC Z and its like: the terminal says what it is
  SendIdentify(TYPE);
}

// ---- Finals ---------------------------------------------------------------------------
// A sequence's last character and its action. Where a rule takes one of
// several finals, they stand in a table, each with its own action, and the
// rule's class of characters is made from the table, so that a final is
// written once: in its row. The rule's action looks the final up in one step.
struct FINAL {
  char final;
  ACTIONPROC action;
};

// A table names a final once, and only 7-bit characters. A table that does
// not fails to compile: this is declared only, and a constant expression
// cannot call it.
void FinalNamedTwiceOrNotSevenBit();

template <size_t N>
constexpr CHARCLASS FinalsOf(const FINAL (&table)[N]) {
  CHARCLASS k{};
  for (const FINAL& f : table) {
    int c = static_cast<unsigned char>(f.final);
    if (c > 127 || k.Has(c)) FinalNamedTwiceOrNotSevenBit();
    k = k | Span(c, c);
  }
  return k;
}

// Every code's row in the table, -1 where it has none.
template <size_t N>
constexpr std::array<int8_t, 256> IndexFinals(const FINAL (&table)[N]) {
  static_assert(N < 128);
  FinalsOf(table);  // the table's own check
  std::array<int8_t, 256> index{};
  for (int8_t& at : index) at = -1;
  for (size_t i = 0; i < N; ++i) index[static_cast<unsigned char>(table[i].final)] = static_cast<int8_t>(i);
  return index;
}

template <const auto& TABLE>
inline constexpr std::array<int8_t, 256> kFinalIndex = IndexFinals(TABLE);

// The action of a rule made from a table: the final's own. (The rule takes
// only the table's finals; any other code would end the sequence.)
template <const auto& TABLE>
int Dispatch(SCANNER& s) {
  int at = kFinalIndex<TABLE>[s.tokenBuf[0]];
  if (at >= 0) return TABLE[at].action(s);
  s.startCond = 0;
  return 0;
}

// The rule that takes one of the table's finals in `conditions`.
template <const auto& TABLE>
constexpr RULE FinalsRule(uint32_t conditions) {
  return {conditions, TOKEN_ONE, FinalsOf(TABLE), Dispatch<TABLE>};
}

// Actions that finals are made of. The sequence goes on in a condition...
template <INT16 NEXT>
int Enter(SCANNER& s) {
  s.startCond = NEXT;
  return 0;
}
// ... or ends (condition 0, plain text, in both terminals) after one screen
// request ...
template <WPARAM CODE, LPARAM VALUE = 0>
int Request(SCANNER& s) {
  ScreenCommand(CODE, VALUE);
  s.startCond = 0;
  return 0;
}
// ... or after an effect that needs nothing of the token.
template <void (*EFFECT)()>
int Effect(SCANNER& s) {
  EFFECT();
  s.startCond = 0;
  return 0;
}

// ---- VT100 ------------------------------------------------------------------------
namespace vt100 {
enum CONDITION : INT16 {
  TEXT = 0,
  ESCAPE = 2,         // after ESC, in any condition
  CSI = 4,            // after ESC [
  HASH = 6,           // after ESC #
  SCS_G0 = 8,         // after ESC (
  SCS_G1 = 10,        // after ESC )
  PARAM = 12,         // a parameter is being read
  PARAM_END = 14,     // a parameter ended
  DEC = 16,           // after ESC [ ?
  DEC_PARAM = 18,     // a DEC private parameter is being read
  DEC_PARAM_END = 20, // a DEC private parameter ended
  ESC_INTER = 22,     // after ESC and an intermediate character that names no sequence here
  CSI_IGNORE = 24,    // a control sequence this terminal does not have, up to its final
};
inline constexpr int kConditions = 13;
}  // namespace vt100

// The rule list and the finals tables (vt100_rules.cpp).
extern const RULELIST kVt100Rules;
extern SCANNER vt100Scanner;
INT16 ScanVt100();
void TranslateVt100Key(WORD command);

// The character sets (vt100_charsets.cpp). The screen knows two, normal
// and graphics; the British set is the normal one with a pound sign in
// place of "#", put in by the text rule.
enum CHARSET { NORMAL_SET = 0, BRITISH_SET = 1, GRAPHICS_SET = 2 };
// `set` designated as G1 (g1) or G0; shown at once when it is the invoked one.
void DesignateSet(bool g1, int set);
// ESC ( or ESC ) and a final: the set designated as G0 or G1, by the
// condition the final came in.
template <int SET>
int Designate(SCANNER& s) {
  DesignateSet(s.startCond == vt100::SCS_G1, SET);
  s.startCond = vt100::TEXT;
  return 0;
}
int ShiftOut(SCANNER& s);        // a run of SO: G1 invoked
int ShiftIn(SCANNER& s);         // a run of SI: G0 invoked
int WriteTextInSet(SCANNER& s);  // a run of printable characters, in the invoked set
void ResetCharacterSets();       // G0 and G1 both the normal set, G0 invoked

// The parameter list of the current control sequence. Cleared only by ESC [.
struct PARAMS {
  INT16 values[16];
  INT16 last;       // index of the last stored parameter, -1 when none
  INT16 readIndex;  // where a walk over the values stands
  INT16 acc;        // the parameter being read: acc × 10 + digit, modulo 65536
};

extern PARAMS params;

// Control sequences (vt100_csi.cpp).
int StartControlSequence(SCANNER& s);  // ESC [: all parameters cleared
int FirstDigit(SCANNER& s);            // a parameter begins
int FirstDecDigit(SCANNER& s);         // a DEC private parameter begins
int NextDigit(SCANNER& s);             // a parameter goes on
int EndParam(SCANNER& s);              // ";" after a parameter, or an empty one
int EndParamAndRescan(SCANNER& s);     // any other character after a parameter
int EndDecParam(SCANNER& s);           // ";" in a DEC private sequence
int EndDecParamAndRescan(SCANNER& s);

// A final whose request takes a count: the first parameter, 0 meaning 1
// (sign-extended; the screen takes the low word unsigned).
template <WPARAM CODE>
int Counted(SCANNER& s) {
  ScreenCommand(CODE, params.values[0] == 0 ? 1 : params.values[0]);
  s.startCond = vt100::TEXT;
  return 0;
}
// The effects of the finals with parameters, from the parameters alone.
void CursorPosition();         // CUP, HVP
void EraseInDisplay();         // ED
void EraseInLine();            // EL
void DeviceAttributes();       // DA
void TabClear();               // TBC
void SetAnsiModes();           // SM
void ResetAnsiModes();         // RM
void Renditions();             // SGR
void DeviceStatus();           // DSR
void ScrollingRegion();        // DECSTBM
void RequestLineParameters();  // DECREQTPARM
int SetDecModes(SCANNER& s);    // DECSET
int ResetDecModes(SCANNER& s);  // DECRST: 2 leaves for VT52
// Every ANSI and DEC private mode, and the keypad mode, as the terminal
// starts: from the saved settings.
void ResetModes();

// The terminal as a whole (vt100_terminal.cpp).
// DECREQTPARM 0 or 1: the line parameters reported; other requests nothing.
void ReportLineParameters(int request);
// RIS: the terminal state reset as at start-up; the settings stay.
void ResetTerminal();

// ---- VT52 -------------------------------------------------------------------------
namespace vt52 {
enum CONDITION : INT16 {
  TEXT = 0,
  ESCAPE = 2,  // after ESC in TEXT
  ROW = 4,     // after ESC Y
  COLUMN = 8,  // after ESC Y and the row character
};
inline constexpr int kConditions = 5;  // values 0, 2, 4, 6 (unused), 8
}  // namespace vt52

// The rule list, the finals table and the actions (vt52.cpp).
extern const RULELIST kVt52Rules;
extern SCANNER vt52Scanner;
INT16 ScanVt52();
void TranslateVt52Key(WORD command);
