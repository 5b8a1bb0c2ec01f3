// VT100 control sequences: reading the parameters, the actions of the
// finals that take them (the finals tables are in vt100_rules.cpp), the
// ANSI modes and the DEC private modes (one of which leaves for VT52).
#include <iterator>

#include "emulation/host.h"
#include "emulation/terminals.h"

using namespace vt100;

PARAMS params;

int StartControlSequence(SCANNER& s) {
  for (INT16& v : params.values) v = 0;
  params.last = -1;
  params.readIndex = -1;
  params.acc = 0;
  s.startCond = CSI;
  return 0;
}

namespace {

// ---- Parameters ----------------------------------------------------------------------

// At most 16 are kept; later ones are read and dropped.
void StoreParam() {
  if (params.last < 15) params.values[++params.last] = params.acc;
  params.acc = 0;
}

void AddDigit(const SCANNER& s) {
  UINT16 acc = static_cast<UINT16>(params.acc);
  params.acc = static_cast<INT16>(static_cast<UINT16>(acc * 10 + (s.tokenBuf[0] - '0')));
}

// The walk over the stored parameters that h, l and m make.
bool NextParam(UINT16* value) {
  int r = params.readIndex;
  params.readIndex = static_cast<INT16>(r + 1);
  if (r >= params.last) return false;
  *value = static_cast<UINT16>(params.values[params.readIndex]);
  return true;
}

INT16 P0() { return params.values[0]; }
INT16 P1() { return params.values[1]; }
// A position word of 32768 and above passes as it is: the screen takes it
// as the last row or column.
WORD PositionOf(INT16 p) { return static_cast<WORD>(p == 0 ? 1 : p); }

// ED and EL: 0 from the cursor on, 1 up to it, 2 all; others nothing.
const WPARAM kEraseInDisplay[] = {STCMD_ERASEEOS, STCMD_ERASEBOS, STCMD_ERASESCREEN};
const WPARAM kEraseInLine[] = {STCMD_ERASEEOL, STCMD_ERASEBOL, STCMD_ERASELINE};

// ---- Modes ---------------------------------------------------------------------------

struct MODE {
  UINT16 ps;
  void (*set)();    // by h
  void (*reset)();  // by l
  // Whether the mode is set when the terminal starts: from the saved
  // settings, or never. None: a full reset leaves the mode alone.
  bool (*atStart)(const STARTMODES& saved);
};

bool Never(const STARTMODES&) { return false; }

const MODE* FindMode(const MODE* table, int count, UINT16 ps) {
  for (int i = 0; i < count; ++i)
    if (table[i].ps == ps) return &table[i];
  return nullptr;
}

void InsertOn() { ScreenMode(STMODE_INSERT, 1); }  // IRM
void InsertOff() { ScreenMode(STMODE_INSERT, 0); }
void EchoOff() { SetLocalEcho(FALSE); }  // SRM: set means no local echo
void EchoOn() { SetLocalEcho(TRUE); }
void NewLineOn() { termModes.autoLfCr = 1; }  // LNM
void NewLineOff() { termModes.autoLfCr = 0; }

const MODE kAnsiModes[] = {
    {4, InsertOn, InsertOff, Never},
    {12, EchoOff, EchoOn, [](const STARTMODES& m) { return !m.localEcho; }},
    {20, NewLineOn, NewLineOff, [](const STARTMODES& m) { return m.autoLfCr != 0; }},
};

void ApplyAnsiModes(bool set) {
  for (UINT16 ps; NextParam(&ps);)
    if (const MODE* m = FindMode(kAnsiModes, static_cast<int>(std::size(kAnsiModes)), ps))
      (set ? m->set : m->reset)();
}

void AppCursorKeys() { termModes.cursorKeys = 1; }  // DECCKM
void NormalCursorKeys() { termModes.cursorKeys = 0; }
void Columns132() { SetScreenColumns(132); }  // DECCOLM
void Columns80() { SetScreenColumns(80); }
void SmoothScroll() { ScreenMode(STMODE_SMOOTH, 1); }  // DECSCLM
void JumpScroll() { ScreenMode(STMODE_SMOOTH, 0); }
void ReverseScreen() {  // DECSCNM
  if (termModes.reverse) return;
  termModes.reverse = 1;
  ApplyColors(TRUE);
}
void NormalScreen() {
  if (!termModes.reverse) return;
  ApplyColors(FALSE);
  termModes.reverse = 0;
}
void OriginOn() { ScreenCommand(STCMD_ORIGIN, 1); }  // DECOM
void OriginOff() { ScreenCommand(STCMD_ORIGIN, 0); }
void WrapOn() { ScreenMode(STMODE_WRAP, 1); }  // DECAWM
void WrapOff() { ScreenMode(STMODE_WRAP, 0); }
void ShowCursor() {  // DECTCEM
  if (termModes.cursorShown) return;
  termModes.cursorShown = 1;
  SendMessage(emulationHost.screen, STM_CARET, STCARET_SHOW, 0);
}
void HideCursor() {
  if (!termModes.cursorShown) return;
  termModes.cursorShown = 0;
  SendMessage(emulationHost.screen, STM_CARET, STCARET_HIDE, 0);
}

constexpr UINT16 kAnsiMode = 2;  // DECANM: reset leaves for VT52, set does nothing

// The column mode is reset apart (ResetModes): only a change of width
// switches the screen.
const MODE kDecModes[] = {
    {1, AppCursorKeys, NormalCursorKeys, [](const STARTMODES& m) { return m.cursorKeys != 0; }},
    {kAnsiMode, nullptr, nullptr, nullptr},
    {3, Columns132, Columns80, nullptr},
    {4, SmoothScroll, JumpScroll, [](const STARTMODES& m) { return m.smoothScroll != 0; }},
    {5, ReverseScreen, NormalScreen, [](const STARTMODES& m) { return m.reverse != 0; }},
    {6, OriginOn, OriginOff, Never},
    {7, WrapOn, WrapOff, [](const STARTMODES& m) { return m.lineWrap != 0; }},
    {25, ShowCursor, HideCursor, [](const STARTMODES& m) { return m.cursorShown != 0; }},
};

void ResetModesOf(const MODE* table, int count, const STARTMODES& saved) {
  for (int i = 0; i < count; ++i)
    if (table[i].atStart) (table[i].atStart(saved) ? table[i].set : table[i].reset)();
}

// The walk over the DEC private modes; 1 when it left for VT52.
int ApplyDecModes(SCANNER& s, bool set) {
  for (UINT16 ps; NextParam(&ps);) {
    // Leaves at once: the parameters after it are not applied, and the
    // condition stays as it is until VT100 is selected again.
    if (ps == kAnsiMode && !set) return SwitchEmulator(s, TERM_VT52);
    const MODE* m = FindMode(kDecModes, static_cast<int>(std::size(kDecModes)), ps);
    void (*effect)() = m ? (set ? m->set : m->reset) : nullptr;
    if (effect) effect();
  }
  s.startCond = TEXT;
  return 0;
}

}  // namespace

void ResetModes() {
  const STARTMODES saved = SavedStartModes();
  ResetModesOf(kAnsiModes, static_cast<int>(std::size(kAnsiModes)), saved);
  ResetModesOf(kDecModes, static_cast<int>(std::size(kDecModes)), saved);
  termModes.altKeypad = saved.altKeypad;
  LRESULT size = SendMessage(emulationHost.screen, STM_GETMODE, STMODE_SIZE, 0);
  if (HIWORD(size) != saved.columns) SetScreenColumns(saved.columns);
}

int FirstDigit(SCANNER& s) {
  params.acc = static_cast<INT16>(s.tokenBuf[0] - '0');
  s.startCond = PARAM;
  return 0;
}

int FirstDecDigit(SCANNER& s) {
  params.acc = static_cast<INT16>(s.tokenBuf[0] - '0');
  s.startCond = DEC_PARAM;
  return 0;
}

int NextDigit(SCANNER& s) {
  AddDigit(s);
  return 0;
}

int EndParam(SCANNER& s) {
  StoreParam();
  s.startCond = PARAM_END;
  return 0;
}

// The character that ended the parameter is scanned again as a final.
int EndParamAndRescan(SCANNER& s) {
  PushBack(s, s.tokenBuf[0]);
  return EndParam(s);
}

int EndDecParam(SCANNER& s) {
  StoreParam();
  s.startCond = DEC_PARAM_END;
  return 0;
}

int EndDecParamAndRescan(SCANNER& s) {
  PushBack(s, s.tokenBuf[0]);
  return EndDecParam(s);
}

// ---- Finals with parameters ------------------------------------------------------------
// Their effects; each final ends the sequence (Effect).

void CursorPosition() { ScreenCommand(STCMD_GOTO, MAKELPARAM(PositionOf(P0()), PositionOf(P1()))); }

void EraseInDisplay() {
  if (P0() >= 0 && P0() <= 2) ScreenCommand(kEraseInDisplay[P0()]);
}
void EraseInLine() {
  if (P0() >= 0 && P0() <= 2) ScreenCommand(kEraseInLine[P0()]);
}

void DeviceAttributes() {
  if (P0() == 0) SendIdentify(TERM_VT100);
}

void TabClear() { ScreenCommand(STCMD_TABSTOP, MAKELPARAM(0, P0())); }  // 0 the stop at the cursor, 3 all

void SetAnsiModes() { ApplyAnsiModes(true); }
void ResetAnsiModes() { ApplyAnsiModes(false); }

void Renditions() {  // each parameter in order
  for (UINT16 p; NextParam(&p);) ScreenCommand(STCMD_ATTRIBUTE, static_cast<INT16>(p));
}

// 5 asks how the terminal is, 6 where the cursor is, as the host addresses
// it (in origin mode from the top margin).
void DeviceStatus() {
  static const char ok[] = "\033[0n";
  if (P0() == 5) SendToLine(reinterpret_cast<const BYTE*>(ok), sizeof ok - 1);
  if (P0() == 6)
    SendCursorReport(static_cast<LONG>(SendMessage(emulationHost.screen, STM_CARET, STCARET_GETREPORTPOS, 0)));
}

void ScrollingRegion() {  // 0 is the screen's default
  ScreenCommand(STCMD_REGION, MAKELPARAM(static_cast<WORD>(P0()), static_cast<WORD>(P1())));
}

void RequestLineParameters() { ReportLineParameters(P0()); }

int SetDecModes(SCANNER& s) { return ApplyDecModes(s, true); }
int ResetDecModes(SCANNER& s) { return ApplyDecModes(s, false); }
