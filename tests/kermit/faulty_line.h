// The faulty line between two Kermit programs: the relay program
// (tests/kermit/relay) that sits between two pseudo-terminals, drops bytes
// and flips bits at a rate per byte with a fixed seed, and can pace the
// line; and what the tests need to run programs on its two ends at once.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace krmtest {

// The relay program: $TARVEK_RELAY, else kermit_relay in the build
// directory (beside or above the running program). "" when there is none.
std::string RelayProgram();

struct Relay {
  pid_t pid = -1;
  std::string a, b;  // the two slave paths
  bool Start(const std::vector<std::string>& options);
  // Stops it; its counts line ("A->B read ...").
  std::string Stop();

 private:
  int errFd_ = -1;
};

// A [ports]/[Kermit] WIN.INI for a program whose COM1 is `device`.
std::string DeviceProfile(const std::string& device, const std::string& kermit);

// Waits for a child; true when it exited with status 0 (a signal is
// described in `why`).
bool WaitChild(pid_t pid, std::string* why);

}  // namespace krmtest
