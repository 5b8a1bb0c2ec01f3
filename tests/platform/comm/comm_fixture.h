// Shared by the serial line tests: a WIN.INI of their own, the event loop
// driven with deadlines (never a sleep-spin), and the notices of the driver.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plat/comm.h"

namespace commtest {

// The directory of the test's WIN.INI and of the host scripts' files.
const std::string& workDir();
std::string pathIn(const std::string& name);

// Sets [ports] COMn of the profile.
void setPort(const char* port, const std::string& target);

// Runs the event loop until `done` is true or `ms` have passed; returns
// done(). With `pollMs`, also wakes that often (for conditions outside the
// loop, such as a file another process writes).
bool pumpUntil(const std::function<bool()>& done, int ms = 10000, int pollMs = 0);
// Runs the event loop for `ms` (blocking between events).
void pumpFor(int ms);

// Reads from the port until `want` bytes arrived or `ms` passed.
std::string readBytes(int cid, size_t want, int ms = 10000);

std::string fileText(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Children of this process that have ended but were not waited for.
int zombieChildren();

// Notices posted by the driver since the fixture's SetUp.
const std::vector<std::string>& notices();

class CommTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Maps COM1 to `target` and opens it with the program's queue sizes.
  int openCom1(const std::string& target, UINT inQueue = 1024, UINT outQueue = 128);
};

}  // namespace commtest
