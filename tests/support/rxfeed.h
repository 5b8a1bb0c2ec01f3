// Feeding the shell's receive buffer as the shell's own read of the line
// does, for the Kermit tests and the Kermit fuzz target (no gtest here).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/state.h"

namespace testsupport {

// Compacts the unconsumed bytes to the start of rxBuffer, then appends what
// fits of bytes[at..]. Returns how many were appended.
inline size_t AppendToRxBuffer(const std::string& bytes, size_t at) {
  INPUTCURSOR& rx = shell.rxCursor;
  if (rx.count > 0 && rx.next != shell.rxBuffer) std::memmove(shell.rxBuffer, rx.next, rx.count);
  if (rx.count < 0) rx.count = 0;
  rx.next = shell.rxBuffer;
  size_t n = std::min(bytes.size() - at, static_cast<size_t>(RX_BUFFER_SIZE - rx.count));
  std::memcpy(shell.rxBuffer + rx.count, bytes.data() + at, n);
  rx.count = static_cast<INT16>(rx.count + n);
  return n;
}

}  // namespace testsupport
