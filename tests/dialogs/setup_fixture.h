// The setup dialogs inside the whole program: Tarvek runs offscreen in a
// child process of its own (its state is single-instance), with a WIN.INI
// of its own and COM1 and COM2 on pseudo-terminals whose master sides the
// test holds. A script runs inside the program once it is idle; it opens a
// dialog from the main window as the menu does and drives it with real
// clicks and typing from inside its modal loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "plat/types.h"

namespace setuptest {

// The master side of a pseudo-terminal, as the end-to-end tests have it.
using Pty = e2e::Pty;

struct Box {
  std::string text;
  UINT type;
};

class SetupTest : public ::testing::Test {
 public:
  static int iniChanges;  // WM_WININICHANGE for [Tarvek] since the script began

 protected:
  // Runs Tarvek in a child process with section [Tarvek] from `tarvek`
  // and section [ports] from `ports`, where "$1" and "$2" stand for the
  // two pseudo-terminals. `script` runs inside the program; the program is
  // closed after it. Message boxes are answered with OK and recorded.
  void InProgram(const std::string& tarvek, const std::function<void()>& script,
                 const std::string& ports = "COM1=$1\nCOM2=$2\n");

  // Inside a script: runs template `tmpl` with `proc` from the main window
  // and calls `drive` once the dialog is up; the dialog must have ended
  // when `drive` returns. Returns the dialog's end value.
  int Run(DLGPROC proc, int tmpl, const std::function<void(HWND)>& drive);

  // A real click on control `id` (nothing when it is disabled).
  static void Click(HWND dialog, int id);
  static void Type(HWND dialog, int id, const std::string& text);
  // The numbers of the dialog's checked buttons and of its disabled ones.
  static std::set<int> Checked(HWND dialog);
  static std::set<int> Disabled(HWND dialog);
  static std::string Text(HWND dialog, int id);

  // Removes section [Tarvek], so that what a dialog saves afterwards shows
  // as its keys in the order they were written.
  static void ForgetSection();
  // "Key=value" for every key of [Tarvek], in the order of the file.
  static std::vector<std::string> Section();
  std::string Ini() const;

  bool PumpUntil(const std::function<bool()>& done, int ms = 3000);
  void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }
  static std::string ScreenRow(int row);

  INT16 displayBits_ = 0;  // set before InProgram: pretend a display of so many bits (1: monochrome)
  std::unique_ptr<Pty> com1_, com2_;
  std::vector<Box> boxes_;
  std::string dir_;
};

}  // namespace setuptest
