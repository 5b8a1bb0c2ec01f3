// The history the benchmarks' screens keep: the program's default of 2000
// lines, or the number in TARVEK_SCROLLBACK (0 turns it off), so that both
// can be measured with the same program.
#pragma once

#include <cstdlib>

#include "screen/screen.h"

inline int BenchScrollbackLines() {
  const char* v = std::getenv("TARVEK_SCROLLBACK");
  return v ? std::atoi(v) : 2000;
}

inline void KeepBenchHistory(HWND screen) {
  SendMessage(screen, STM_SETMODE, STMODE_HISTORY, BenchScrollbackLines());
}
