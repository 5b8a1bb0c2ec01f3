// The scanning engine both terminals share: longest match with start
// conditions over the bytes of the current input, one character of
// look-ahead, a push-back store for actions that want a character scanned
// again, and the hand-over of the look-ahead when an action switches the
// emulator.
#include "emulation/rules.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

// The moves below are of a character or two (the look-ahead, what an
// action pushed back), so they are plain loops rather than library calls.

// Puts the push-back store's characters back into tokenBuf after the token.
void RestorePushBack(SCANNER& s) {
  int room = SCAN_TOKENMAX + 1 - s.tokenLen;  // never short: the store holds at most two
  int n = s.pushed < room ? s.pushed : room;
  const BYTE* from = s.pushBack + SCAN_TOKENMAX - s.pushed;
  for (int i = 0; i < n; ++i) s.tokenBuf[s.tokenLen + i] = from[i];
  s.pushed = 0;
  s.buffered = static_cast<INT16>(s.tokenLen + n);
}

// The characters after the token become the whole push-back store, in
// order, and the token is terminated.
void SaveLookAhead(SCANNER& s, int tokenLen) {
  int n = s.buffered - tokenLen;
  BYTE* to = s.pushBack + SCAN_TOKENMAX - n;
  for (int i = 0; i < n; ++i) to[i] = s.tokenBuf[tokenLen + i];
  s.pushed = static_cast<INT16>(n);
  s.tokenLen = static_cast<INT16>(tokenLen);
  s.buffered = static_cast<INT16>(tokenLen);
  s.tokenBuf[tokenLen] = 0;
}

// Drops the previous token: what followed it moves to the front.
void DropToken(SCANNER& s) {
  int rest = s.buffered - s.tokenLen;
  for (int i = 0; i < rest; ++i) s.tokenBuf[i] = s.tokenBuf[s.tokenLen + i];
  s.buffered = static_cast<INT16>(rest);
  s.tokenLen = 0;
}

// Reads the longest candidate token into tokenBuf from the start state of
// the current condition: first what tokenBuf still holds, then bytes of
// the input. Returns the number of characters tried, or -1 when the input
// was exhausted before the first one; *before* is the state before the
// last character tried.
//
// A state from which every character jams ends the token without reading
// the character after it: that character could only have jammed, and it
// is read next as the start of the following token all the same. (A mode
// switch takes it through TakeNext and gives it back to the input, which
// comes to the same.)
int ReadCandidate(SCANNER& s, const RECOGNISER& rec, int* last, int* before) {
  const BYTE* next = rec.next.data();
  const BYTE* ends = rec.ends.data();
  int state = rec.start[s.startCond / 2];
  int prev = state;
  s.trail[0] = static_cast<BYTE>(state);
  int i = 0;
  for (; i < s.buffered && !ends[state]; ++i) {
    prev = state;
    state = next[state * 256 + s.tokenBuf[i]];
    s.trail[i + 1] = static_cast<BYTE>(state);
  }
  // What ReadInputByte does, with the cursor held in locals: this loop
  // takes every byte of a run.
  INPUTCURSOR* in = shell.inputCursor;
  if (!ends[state] && i < SCAN_TOKENMAX && in && in->count > 0) {
    const BYTE mask = emulator.inputMask;
    BYTE* p = in->next;
    int left = in->count;
    BYTE* token = s.tokenBuf;
    BYTE* trail = s.trail;
    // Inside a run the state stays the same from byte to byte: the inner
    // loop steps through its state's row, so that no byte's step waits on
    // the one before it.
    bool more = true;
    while (more) {
      const BYTE* row = next + state * 256;
      int to = state;
      do {
        BYTE c = *p++ & mask;
        --left;
        token[i] = c;
        to = row[c];
        trail[++i] = static_cast<BYTE>(to);
        more = i < SCAN_TOKENMAX && left > 0;  // only a run reaches 128: cut there
      } while (to == state && more);
      prev = state;
      state = to;
      more = more && !ends[state];
    }
    in->next = p;
    in->count = static_cast<INT16>(left);
    s.buffered = static_cast<INT16>(i);
  }
  if (i == 0) return -1;
  *last = state;
  *before = prev;
  return i;
}

// The rule of the longest token among the `tried` characters, and its
// length in *length; -1 when no rule takes even the first character.
int ChooseRule(const SCANNER& s, const RECOGNISER& rec, int tried, int last, int before, int* length) {
  // Nearly always the token is all that was tried, or all but the
  // character that jammed.
  int k = last == kJamState ? tried - 1 : tried;
  int state = last == kJamState ? before : last;
  if (k > 0 && rec.rule[state] >= 0) {
    *length = k;
    return rec.rule[state];
  }
  while (k > 0 && rec.rule[s.trail[k]] < 0) --k;
  *length = k;
  return k > 0 ? rec.rule[s.trail[k]] : -1;
}

}  // namespace

INT16 RunScanner(SCANNER& s) {
  if (!s.recogniser) s.recogniser = new RECOGNISER(BuildRecogniser(*s.rules));  // kept for good
  const RECOGNISER& rec = *s.recogniser;
  RestorePushBack(s);
  for (;;) {
    DropToken(s);
    int last, before;
    int tried = ReadCandidate(s, rec, &last, &before);
    if (tried < 0) {
      AtEndOfInput();  // always "stop"
      return 0;
    }
    int k;
    int rule = ChooseRule(s, rec, tried, last, before, &k);
    if (rule < 0) {  // no rule takes this character: drop it
      s.tokenLen = 1;
      continue;
    }
    SaveLookAhead(s, k);
    if (s.rules->rules[rule].action(s)) return 1;
    RestorePushBack(s);
  }
}

void PushBack(SCANNER& s, int c) {
  if (s.pushed >= SCAN_TOKENMAX) {
    // Cannot happen with the two rule lists (they keep at most two), but a
    // store that overflowed would lose input: say so and close.
    MessageBox(shell.hwndMain, "Push-back buffer overflow", shell.productName, MB_ICONEXCLAMATION | MB_OK);
    PostMessage(shell.hwndMain, WM_SYSCOMMAND, SC_CLOSE, 0);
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
  SendMessage(shell.hwndScreen, STM_COMMAND, STCMD_CHARSET, 0);
  SelectEmulator(type);
  // The look-ahead is always the byte read last from the input: stepping
  // back one byte hands it to the other scanner.
  if (TakeNext(s) >= 0) UnreadInputByte();
  return 1;
}

// ---- The input ------------------------------------------------------------------

int ReadInputByte() {
  INPUTCURSOR* in = shell.inputCursor;
  if (!in || in->count <= 0) return -1;
  --in->count;
  return *in->next++ & emulator.inputMask;
}

void UnreadInputByte() {
  INPUTCURSOR* in = shell.inputCursor;
  ++in->count;
  --in->next;
}

int AtEndOfInput() { return 1; }
