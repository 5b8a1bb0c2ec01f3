// The emulator interface: how the shell reaches the active terminal
// emulator (select it, scan received bytes, translate a key, identify,
// report the cursor), the terminal's modes, and the state of one scanner.
// Scanners read through emulationHost.input (emulation/host.h).
#pragma once

#include "plat/types.h"

#define TERM_VT52 52
#define TERM_VT100 100

typedef INT16 (*SCANPROC)();
typedef void (*TRANSLATEPROC)(WORD command);

struct EMULATOR {
  INT16 curTermType;  // the type last given to SelectEmulator
  SCANPROC scan;      // the active scanner
  TRANSLATEPROC translateKey;
  BYTE inputMask;     // ANDed into every byte a scanner reads
};

extern EMULATOR emulator;

// The terminal's modes in force. The emulators keep them and obey them;
// the host changes the first five by its sequences. Start-up and Recall
// set them from the saved settings (shell/profile.cpp), the setup dialogs
// from what the user chose, and the shell's typing and paste follow the
// new-line mode.
struct TERMMODES {
  BOOL autoLfCr;        // LNM: a line feed returns the carriage too; Return sends CR LF
  BOOL cursorKeys;      // DECCKM: the cursor keys send their application strings
  BOOL altKeypad;       // DECKPAM: the keypad sends its application strings
  BOOL reverse;         // DECSCNM: the screen's colours exchanged
  BOOL cursorShown;     // DECTCEM: the cursor is shown
  BOOL autoAnswerback;  // ENQ is answered with the answerback message
  BOOL warningBell;     // BEL sounds
};

extern TERMMODES termModes;

// 52 selects VT52, any other value VT100; the chosen scanner starts in
// condition 0. Nothing else of either scanner is reset.
void SelectEmulator(int type);
// Scans the bytes of *emulationHost.input and acts on them. 0 when the
// input is used up; 1 when an action switched the emulator, the rest still
// unread.
INT16 ScanInput();
// Sends the byte string of an accelerator command's key.
void TranslateKey(WORD command);
// 52: "\033/Z"; 100: "\033[?1;0c"; others: nothing.
void SendIdentify(int type);
// `position` as STCARET_GETPOS returns it: row low word, column high word.
void SendCursorReport(LONG position);

// Input of the scanners.
int ReadInputByte();  // the next byte ANDed with inputMask, or -1 at the end
void UnreadInputByte();
int AtEndOfInput();  // always 1: stop

// ---- One scanner --------------------------------------------------------------
#define SCAN_TOKENMAX 128  // characters of a token; a receive block is no longer

struct RULELIST;
struct RECOGNISER;

// Between two calls of its ScanInput a scanner holds no unread character:
// only startCond (and its emulator's own state) carries over.
struct SCANNER {
  INT16 startCond = 0;                    // 0 is plain text
  BYTE tokenBuf[SCAN_TOKENMAX + 1] = {};  // the token, NUL after it
  INT16 tokenLen = 0;
  INT16 buffered = 0;                     // characters held in tokenBuf: the token's
  BYTE pushBack[SCAN_TOKENMAX] = {};      // filled from its end: the last one in is read first;
                                          // holds the look-ahead while an action runs
  INT16 pushed = 0;                       // characters in pushBack
  const RULELIST* rules = nullptr;
  const RECOGNISER* recogniser = nullptr;  // built from `rules` when first needed
};

// Runs a scanner over *emulationHost.input (the steps of ScanInput).
INT16 RunScanner(SCANNER& s);
// Puts c in front of the scanner's push-back store: it is scanned next.
void PushBack(SCANNER& s, int c);
// The next character: from the push-back store, else from the input; -1 at
// the end.
int TakeNext(SCANNER& s);
// What a mode-switching action does: normal character set on the screen,
// the other emulator selected, the look-ahead given back to the input.
// Returns 1 for the action to return.
int SwitchEmulator(SCANNER& s, int type);
