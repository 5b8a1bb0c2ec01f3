// Key translation: the byte strings that the cursor keys, the PF keys and
// the numeric keypad send, for each terminal and keyboard mode. The keys
// arrive as accelerator command numbers; every other number sends nothing.
#include <cstring>

#include "emulation/host.h"
#include "emulation/terminals.h"

namespace {

struct CURSORKEY {
  const char* application;  // termModes.cursorKeys set
  const char* normal;       // termModes.cursorKeys clear
};

struct KEYPADKEY {
  const char* application;  // termModes.altKeypad set
  const char* numeric;      // termModes.altKeypad clear
  bool needsNumLock;        // the application string only while Num Lock is on
};

struct KEYSTRINGS {
  CURSORKEY cursor[5];  // Up, Down, Right, Left, Home
  const char* pf[4];    // PF1 .. PF4
  KEYPADKEY keypad[14];  // 0 .. 9, then + - . * (for the VT100's , - . Enter)
};

const KEYSTRINGS kVt100Keys = {
    {{"\033OA", "\033[A"}, {"\033OB", "\033[B"}, {"\033OC", "\033[C"}, {"\033OD", "\033[D"},
     {"\033OH", "\033[H"}},
    {"\033OP", "\033OQ", "\033OR", "\033OS"},
    {{"\033Op", "0", false}, {"\033Oq", "1", false}, {"\033Or", "2", false}, {"\033Os", "3", false},
     {"\033Ot", "4", false}, {"\033Ou", "5", false}, {"\033Ov", "6", false}, {"\033Ow", "7", false},
     {"\033Ox", "8", false}, {"\033Oy", "9", false}, {"\033Ol", "+", true}, {"\033Om", "-", true},
     {"\033On", ".", false}, {"\033OM", "*", true}},
};

// The VT52 has no cursor-key mode: both columns are the same.
const KEYSTRINGS kVt52Keys = {
    {{"\033A", "\033A"}, {"\033B", "\033B"}, {"\033C", "\033C"}, {"\033D", "\033D"},
     {"\033H", "\033H"}},
    {"\033P", "\033Q", "\033R", "\033S"},
    {{"\033?p", "0", false}, {"\033?q", "1", false}, {"\033?r", "2", false}, {"\033?s", "3", false},
     {"\033?t", "4", false}, {"\033?u", "5", false}, {"\033?v", "6", false}, {"\033?w", "7", false},
     {"\033?x", "8", false}, {"\033?y", "9", false}, {"\033?l", "+", true}, {"\033?m", "-", true},
     {"\033?n", ".", false}, {"\033?M", "*", true}},
};

// Command numbers: the cursor block with Shift, Ctrl and Ctrl+Shift (one
// group further each), all alike; F1 .. F4; the keypad plain and, alike,
// with Ctrl (two groups further).
constexpr int kCursorBase = IDK_CURSOR, kModifierStep = IDK_GROUP, kCursorKeys = 5;
constexpr int kPfBase = IDK_FUNCTION, kPfKeys = 4;
constexpr int kKeypadBase = IDK_KEYPAD, kKeypadCtrlBase = IDK_KEYPAD + 2 * IDK_GROUP, kKeypadKeys = 14;

const char* KeyString(const KEYSTRINGS& keys, int command) {
  int cursor = command - kCursorBase;
  if (cursor >= 0 && cursor < 4 * kModifierStep && cursor % kModifierStep < kCursorKeys) {
    const CURSORKEY& k = keys.cursor[cursor % kModifierStep];
    return termModes.cursorKeys ? k.application : k.normal;
  }
  if (command >= kPfBase && command < kPfBase + kPfKeys) return keys.pf[command - kPfBase];
  int pad = command - (command >= kKeypadCtrlBase ? kKeypadCtrlBase : kKeypadBase);
  if (command >= kKeypadBase && pad >= 0 && pad < kKeypadKeys) {
    const KEYPADKEY& k = keys.keypad[pad];
    bool numLock = GetKeyState(VK_NUMLOCK) & 1;
    return termModes.altKeypad && (numLock || !k.needsNumLock) ? k.application : k.numeric;
  }
  return nullptr;
}

void Translate(const KEYSTRINGS& keys, WORD command) {
  if (const char* s = KeyString(keys, command))
    SendToLine(reinterpret_cast<const BYTE*>(s), static_cast<int>(std::strlen(s)));
}

}  // namespace

void TranslateVt100Key(WORD command) { Translate(kVt100Keys, command); }
void TranslateVt52Key(WORD command) { Translate(kVt52Keys, command); }
