// Whole-program transfers against an independent Kermit program: Tarvek
// runs in-process, offscreen, in a child process of its own (its state is
// single-instance), in a fresh directory with its own WIN.INI; COM1 is a
// pseudo-terminal whose host is gkermit, started in the subdirectory
// "peer". The test's script runs inside the program and pumps the
// program's own pump while the transfer runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plat/types.h"

namespace krmtest {

// Test data: every byte value, long runs of the bytes that matter, text
// with line ends and prefix characters, random bytes from a fixed seed.
std::string AllBytes();
std::string Runs();
std::string Text();
std::string Random(size_t size, unsigned seed);

class PeerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs `body` in a child process (in the fresh directory) and expects it
  // to end cleanly.
  void InChild(const std::function<void()>& body);
  // [ports] COM1 runs `peerCommand` (a gkermit command line) in "peer";
  // [Tarvek] and [Kermit] from the given lines.
  void WriteProfile(const std::string& peerCommand, const std::string& kermit = "",
                    const std::string& tarvek = "");
  // Runs the program; `script` runs inside it once it is idle and ends it.
  void RunTarvek(const std::function<void()>& script);

  // Inside a script.
  bool PumpUntil(const std::function<bool()>& done, int ms);
  void Command(int id);
  // Waits for the closing message of the transfer; its text ("" if none came).
  std::string TransferMessage(int ms = 90000);
  void Close();

  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);
  // Temporary files of received files left in the current directory.
  static std::vector<std::string> TemporaryFiles();

  std::vector<std::string> kermitBoxes_;  // texts of the boxes captioned "Kermit"
  std::string dir_;
  bool haveGkermit_ = false;
};

}  // namespace krmtest
