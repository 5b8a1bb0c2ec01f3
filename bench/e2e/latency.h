// Key-to-pixels latency for bench_e2e: a key sent through the X server's
// test extension, a host on the terminal's pseudo-terminal that answers each
// key by drawing or clearing a block, and the time until the X server's
// pixels show it.
#pragma once

#include <functional>
#include <string>

namespace bench {

// The host role: raw terminal; each byte read toggles an inverse block on
// row 2 and parks the cursor low on the screen.
int echoHostMain();

// Starts a terminal whose command is `hostCommand` (returns its process id),
// and later ends it.
struct Terminal {
  std::string name;
  std::function<int(const std::string& hostCommand)> start;
};

// Measures `samples` keys for each terminal and prints median and range in
// milliseconds. False when there is no X server or no test extension.
bool runLatency(const std::string& hostCommand, const Terminal* terminals, int count, int samples);

}  // namespace bench
