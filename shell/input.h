// The input hand-off: the receive buffer's size, the cursor over the
// unconsumed part of a block of bytes, and the one routine that scans a
// received block. The input notification, and everything that wants to
// feed the scanners as it does (tests, fuzzers, benchmarks), call it.
#pragma once

#include "plat/types.h"

#define RX_BUFFER_SIZE 4096

// The unconsumed part of a block of bytes. A consumer reads *next, then
// advances next and lowers count; it may give the last byte back.
struct INPUTCURSOR {
  BYTE* next;
  INT16 count;  // 0 or less: nothing left
};

// Runs the active scanners over the block under `rx` until it is used up
// (an action that switches the emulator hands the rest to the other one),
// then scans the echoes that the actions queued. The scanners' cursor
// (emulationHost.input) is `rx` again afterwards; rx.next stands after the
// last byte consumed.
void ScanReceivedBlock(INPUTCURSOR& rx);
