// What a scanner is made of: a rule list (start conditions, a class of
// characters, a token shape and an action per rule), and the deterministic
// recogniser built from it. The engine (engine.cpp) runs a recogniser; the
// two emulators differ only in their rule lists and actions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "emulation/emulator.h"

// ---- Classes of characters --------------------------------------------------
// A set of 8-bit codes, written as data: Chars("ABC"), Span(0x20, 0x7E), and
// their unions.
struct CHARCLASS {
  uint64_t bits[4];
  constexpr bool Has(int c) const { return c >= 0 && c < 256 && ((bits[c >> 6] >> (c & 63)) & 1); }
};

constexpr CHARCLASS Span(int first, int last) {
  CHARCLASS k{};
  for (int c = first; c <= last; ++c) k.bits[c >> 6] |= uint64_t{1} << (c & 63);
  return k;
}

constexpr CHARCLASS Chars(std::string_view members) {
  CHARCLASS k{};
  for (char ch : members) {
    int c = static_cast<unsigned char>(ch);
    k.bits[c >> 6] |= uint64_t{1} << (c & 63);
  }
  return k;
}

constexpr CHARCLASS operator|(CHARCLASS a, CHARCLASS b) {
  for (int i = 0; i < 4; ++i) a.bits[i] |= b.bits[i];
  return a;
}

// The classes both terminals use (after the 7-bit mask).
inline constexpr CHARCLASS kPrintable = Span(0x20, 0x7E);
inline constexpr CHARCLASS kControl = Span(0x00, 0x1F) | Span(0x7F, 0x7F);
inline constexpr CHARCLASS kDigit = Span('0', '9');

// ---- Rules --------------------------------------------------------------------
// An action sees the token in its scanner's tokenBuf (tokenLen characters,
// NUL after them). It returns 1 when it switched the emulator (ScanInput
// then returns 1 at once), else 0.
using ACTIONPROC = int (*)(SCANNER& s);

enum TOKENSHAPE : BYTE {
  TOKEN_ONE,  // exactly one character of the class
  TOKEN_RUN,  // one or more characters of the class, as many as follow
};

// Start condition values are even (0, 2, 4, ...); a rule names the
// conditions it is active in as a set of bits, bit value/2.
constexpr uint32_t In(int condition) { return uint32_t{1} << (condition / 2); }
inline constexpr uint32_t kAllConditions = 0xFFFFFFFFu;

struct RULE {
  uint32_t conditions;
  TOKENSHAPE shape;
  CHARCLASS chars;
  ACTIONPROC action;
};

struct RULELIST {
  const RULE* rules;  // in priority order: the first has the highest
  int count;          // at most kMaxRules
  int conditions;     // number of start conditions, at most kMaxConditions: values 0, 2, .. 2 × (conditions − 1)
};

// What the recogniser can be built from, and how large it may grow: a
// state is a set of rules as bits, a rule's conditions are bits, and a
// state number is a byte.
inline constexpr int kMaxRules = 64;
inline constexpr int kMaxConditions = 32;
inline constexpr int kMaxStates = 255;

// ---- The recogniser -------------------------------------------------------------
// A DFA over 8-bit codes: state 0 is the jam state (no longer token is
// possible from it). Each state remembers which rules accept the characters
// read so far; the engine takes the first of them.
inline constexpr int kJamState = 0;

struct RECOGNISER {
  int states = 0;               // 0 when the rule list was refused
  const char* refused = nullptr;  // why, when it was
  std::vector<BYTE> next;       // next[state × 256 + c]
  std::vector<INT16> rule;      // per state: the first rule it accepts, −1 for none
  std::vector<ACTIONPROC> action;  // per rule: its action, in the list's order
  std::vector<BYTE> ends;       // per state: 1 when no longer token can follow (the jam
                                // state, and states from which every character jams)
  std::vector<BYTE> start;      // per start condition index (value/2)
  // per state: the longest range runLo..runHi of characters from 1 to 127
  // that all keep it (a run of text); runLo > runHi when it has none. The
  // scanner steps through such a run by the range, eight characters at a time.
  std::vector<BYTE> runLo, runHi;
};

// Builds the recogniser of a rule list by the subset construction: a state
// is the set of rules that can still match (each either before its first
// character or inside its token). A list of more rules or conditions than
// the bits hold, or one that makes more than kMaxStates states, is refused:
// the result has no states and says why.
RECOGNISER BuildRecogniser(const RULELIST& list);
