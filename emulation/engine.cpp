// The scanning engine both terminals share: longest match with start
// conditions over the bytes of the current input, one character of
// look-ahead, a push-back store for actions that want a character scanned
// again, and the hand-over of the look-ahead when an action switches the
// emulator.
//
// The look-ahead lives in the push-back store: the character that ended a
// token goes back in front of the store before the action runs, as if the
// action had pushed it back first, and the next token starts with what the
// store holds. tokenBuf holds only the token, so no character is moved
// twice; every byte of the input is read once, into its token.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "emulation/terminals.h"

namespace {

// The scanner's recogniser, built when it is first needed and kept for
// good. A rule list that the builder refuses (which the tests rule out for
// the two terminals) is said once. Kept out of line: it runs once.
[[gnu::noinline, gnu::cold]] void Prepare(SCANNER& s) {
  RECOGNISER* rec = new RECOGNISER(BuildRecogniser(*s.rules));
  s.recogniser = rec;
  if (!rec->refused) return;
  char text[96];
  std::snprintf(text, sizeof text, "Scanner rule list refused: %s", rec->refused);
  CloseForFault(text);
}

// What a scanner without a recogniser does with its input until the
// program closes: drops it, so that nothing waits on it.
INT16 DropInput() {
  if (INPUTCURSOR* in = emulationHost.input; in && in->count > 0) {
    in->next += in->count;
    in->count = 0;
  }
  return 0;
}

// Puts chars[0..n) in front of the push-back store, chars[0] to be read
// first. There is always room: what comes back was taken from the store in
// this token, or read from the input while the store was empty.
void GiveBack(SCANNER& s, const BYTE* chars, int n) {
  for (int i = n; i-- > 0;) s.pushBack[SCAN_TOKENMAX - ++s.pushed] = chars[i];
}

// The longest accepted prefix of the `tried` characters in tokenBuf, from
// the start state `state`: its rule, its length in *length (0 and -1 when
// none). Only a rule list whose states do not all accept needs this walk.
int LongestAccepted(const SCANNER& s, const RECOGNISER& rec, int state, int tried, int* length) {
  BYTE trail[SCAN_TOKENMAX + 1];
  trail[0] = static_cast<BYTE>(state);
  for (int i = 0; i < tried; ++i) trail[i + 1] = rec.next[trail[i] * 256 + s.tokenBuf[i]];
  int k = tried;
  while (k > 0 && rec.rule[trail[k]] < 0) --k;
  *length = k;
  return k > 0 ? rec.rule[trail[k]] : -1;
}

// Copies to `token`, masked, the characters from p on that lie in lo..hi
// (1 <= lo <= hi <= 127), eight at a time while eight are left of `room`;
// stops before the first group that holds one outside. Returns how many it
// took: the byte loop goes on from there, with the character that ends the
// run and the last few.
int TakeRange(const BYTE* p, BYTE* token, int room, BYTE mask, BYTE lo, BYTE hi) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
  const uint64_t masks = kOnes * mask, below = kOnes * lo, above = kOnes * (127u - hi);
  int n = 0;
  for (; n + 8 <= room; n += 8) {
    uint64_t w;
    std::memcpy(&w, p + n, 8);
    w &= masks;
    // Some byte below lo, or above hi (one of 128 or more counts as above).
    if ((((w - below) & ~w) | ((w + above) | w)) & kHigh) break;
    std::memcpy(token + n, &w, 8);
  }
  return n;
}

}  // namespace

// One pass per token: the longest candidate is read into tokenBuf, first
// from the push-back store, then from the input; what was read past the
// token goes back to the store; the token's rule acts on it.
//
// A state from which every character jams ends the token without reading
// the character after it: that character could only have jammed, and it
// is read next as the start of the following token all the same. (A mode
// switch takes it through TakeNext and gives it back to the input, which
// comes to the same.)
INT16 RunScanner(SCANNER& s) {
  if (!s.recogniser) Prepare(s);
  const RECOGNISER& rec = *s.recogniser;
  if (rec.refused) return DropInput();
  const BYTE* next = rec.next.data();
  const BYTE* ends = rec.ends.data();
  const INT16* ruleOf = rec.rule.data();
  const ACTIONPROC* actionOf = rec.action.data();
  const BYTE* start = rec.start.data();
  const BYTE* runLo = rec.runLo.data();
  const BYTE* runHi = rec.runHi.data();
  BYTE* token = s.tokenBuf;
  for (;;) {
    const int first = start[static_cast<UINT16>(s.startCond) / 2];
    int state = first, prev = first;
    int i = 0;
    while (s.pushed > 0 && !ends[state]) {
      BYTE c = s.pushBack[SCAN_TOKENMAX - s.pushed--];
      token[i++] = c;
      prev = state;
      state = next[state * 256 + c];
    }
    INPUTCURSOR* in = emulationHost.input;
    if (!ends[state] && i < SCAN_TOKENMAX && in && in->count > 0) {
      // What ReadInputByte does, with the cursor held in locals (a store
      // into tokenBuf could be any object's byte, so nothing is read back
      // from memory inside the loop).
      const BYTE mask = emulator.inputMask;
      BYTE* p = in->next;
      int left = in->count;
      for (;;) {
        BYTE c = *p++ & mask;
        --left;
        token[i++] = c;
        int to = next[state * 256 + c];
        if (to == state) {
          // A run: its state stays the same from byte to byte, so the loop
          // steps through one row and no byte's step waits on the one before.
          const BYTE* row = next + state * 256;
          if (runLo[state] <= runHi[state]) {
            int n = TakeRange(p, token + i, std::min(SCAN_TOKENMAX - i, left), mask, runLo[state], runHi[state]);
            p += n;
            left -= n;
            i += n;
          }
          while (i < SCAN_TOKENMAX && left > 0) {  // only a run reaches 128: cut there
            c = *p++ & mask;
            --left;
            token[i++] = c;
            to = row[c];
            if (to != state) break;
          }
        }
        prev = state;
        state = to;
        if (ends[state] || i >= SCAN_TOKENMAX || left <= 0) break;
      }
      in->next = p;
      in->count = static_cast<INT16>(left);
    }
    if (i == 0) {  // the input is used up
      s.tokenLen = s.buffered = 0;
      AtEndOfInput();  // always "stop"
      return 0;
    }
    // Nearly always the token is all that was read, or all but the
    // character that jammed: every state the construction makes accepts,
    // but for the jam state and the start states.
    int k = i, accepting = state;
    if (state == kJamState) k = i - 1, accepting = prev;
    int rule = k > 0 ? ruleOf[accepting] : -1;
    if (rule < 0 && k > 0) rule = LongestAccepted(s, rec, first, i, &k);
    int used = rule < 0 ? 1 : k;  // no rule takes the first character: it is dropped
    if (used < i) GiveBack(s, token + used, i - used);
    if (rule < 0) continue;
    token[k] = 0;
    s.tokenLen = s.buffered = static_cast<INT16>(k);
    if (actionOf[rule](s)) return 1;
  }
}

void PushBack(SCANNER& s, int c) {
  if (s.pushed >= SCAN_TOKENMAX) {
    // Cannot happen with the two rule lists (they keep at most two), but a
    // store that overflowed would lose input: say so and close.
    CloseForFault("Push-back buffer overflow");
    return;
  }
  ++s.pushed;
  s.pushBack[SCAN_TOKENMAX - s.pushed] = static_cast<BYTE>(c);
}

int TakeNext(SCANNER& s) {
  if (s.pushed == 0) return ReadInputByte();
  return s.pushBack[SCAN_TOKENMAX - s.pushed--];
}

int SwitchEmulator(SCANNER& s, int type) {
  ScreenCommand(STCMD_CHARSET);
  SelectEmulator(type);
  // The look-ahead is always the byte read last from the input: stepping
  // back one byte hands it to the other scanner.
  if (TakeNext(s) >= 0) UnreadInputByte();
  return 1;
}

// ---- The input ------------------------------------------------------------------

int ReadInputByte() {
  INPUTCURSOR* in = emulationHost.input;
  if (!in || in->count <= 0) return -1;
  --in->count;
  return *in->next++ & emulator.inputMask;
}

void UnreadInputByte() {
  INPUTCURSOR* in = emulationHost.input;
  ++in->count;
  --in->next;
}

int AtEndOfInput() { return 1; }
