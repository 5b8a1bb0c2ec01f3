// The screen requests of the emulators, and the actions of the control
// characters that both terminals treat alike.
#pragma once

#include "emulation/rules.h"
#include "screen/screen.h"
#include "shell/shell.h"

// STM_COMMAND with a sub-code and its value.
inline void ScreenCommand(WPARAM code, LPARAM value = 0) {
  SendMessage(shell.hwndScreen, STM_COMMAND, code, value);
}
inline void ScreenMode(WPARAM code, LPARAM value) {
  SendMessage(shell.hwndScreen, STM_SETMODE, code, value);
}
inline void ScreenWrite(const BYTE* chars, int count) {
  SendMessage(shell.hwndScreen, STM_WRITE, count, reinterpret_cast<LPARAM>(chars));
}

// A run of ENQ: the answerback message once per ENQ, when it is automatic.
int AnswerEnq(SCANNER& s);
// A run of BEL: one beep per BEL, when the warning bell is on.
int RingBell(SCANNER& s);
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
