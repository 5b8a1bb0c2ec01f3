// Waiting inside a whole-program test: the program's own pump runs until a
// condition holds, so that the line is read as in normal use.
#pragma once

#include <chrono>
#include <functional>

#include "plat/user.h"
#include "shell/state.h"

namespace testsupport {

// Runs the pump until `done`, the program's quit or `ms` passed. An idle
// program waits in its pump for the next event, for as long as none comes;
// a timer due at the deadline is such an event, so the wait ends in time
// even when the program has nothing more to do. Returns done().
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  UINT deadline = SetTimer(nullptr, 0, static_cast<UINT>(ms > 0 ? ms : 1), [](HWND, UINT, UINT, DWORD) {});
  while (!done() && !shell.quitReceived && std::chrono::steady_clock::now() < end) shell.pump();
  if (deadline) KillTimer(nullptr, deadline);
  return done();
}

}  // namespace testsupport
