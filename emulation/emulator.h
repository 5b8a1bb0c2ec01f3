// The emulator interface: how the shell reaches the active terminal
// emulator (select it, scan received bytes, translate a key, identify,
// report the cursor). Scanners read through the shell's inputCursor.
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

// 52 selects VT52, any other value VT100.
void SelectEmulator(int type);
// Scans the bytes of *inputCursor and acts on them. 0 when the input is used
// up; 1 when an action switched the emulator, the rest still unread.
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
