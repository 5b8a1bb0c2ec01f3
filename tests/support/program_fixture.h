// Whole-program tests: Tarvek runs in-process, offscreen, with a WIN.INI of
// its own and COM1 on a pseudo-terminal whose master side the test holds.
//
// The program's state is single-instance (plain globals, registered
// classes), so each test runs the program in a child process of its own,
// forked before any toolkit object exists; the child reports failures as
// GoogleTest failures and by its exit status. The test's script runs inside
// the program, from a timer, and pumps the program's own pump while it
// waits, so that the line is read as in normal use.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plat/types.h"

namespace e2e {

// The master side of a pseudo-terminal; the program opens the slave.
class Pty {
 public:
  Pty();
  ~Pty();
  const std::string& slavePath() const { return slave_; }
  void write(const std::string& bytes);
  // What the program has sent so far (read without waiting).
  const std::string& received();
  // True when no one holds the slave side open any more.
  bool hungUp();

 private:
  int fd_ = -1;
  std::string slave_;
  std::string received_;
};

// The [ports] line that makes COM1 the slave side of `pty`.
inline std::string Com1(const Pty& pty) { return "COM1=" + pty.slavePath() + "\n"; }

struct Box {
  std::string text, caption;
  UINT type;
};

class ProgramTest : public ::testing::Test {
 protected:
  // Runs `body` in a child process and expects it to end cleanly.
  void InChild(const std::function<void()>& body);

  // Writes the profile: [ports] from `ports` ("COM1=...\n"), [Tarvek] from
  // `tarvek`. Call inside the child.
  void WriteProfile(const std::string& ports, const std::string& tarvek = "");
  // Answers every message box with `answer` and records it.
  void AnswerBoxes(int answer);
  // Runs WinMain; `script` runs inside the program once it is idle and must
  // end it. Without a script the program must end by itself. Returns the
  // exit code.
  int RunTarvek(const std::function<void()>& script = nullptr);

  // Inside a script: runs the program's pump until `done` or `ms` passed.
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
  void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }
  // Closes the main window and pumps until the program has quit.
  void Close();

  // Row `row` (0-based) of the screen, without trailing blanks.
  std::string ScreenRow(int row);
  std::string Caption();

  std::vector<Box> boxes_;
  std::string dir_;
};

}  // namespace e2e
