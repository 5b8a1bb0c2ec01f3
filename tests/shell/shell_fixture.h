// The shell's unit tests: a WIN.INI of their own in a fresh directory, the
// program's resources, fresh saved and live settings, and a top-level window
// that counts the profile-change notices.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/settings.h"
#include "shell/shell.h"

class ShellTest : public ::testing::Test {
 public:
  // WM_WININICHANGE notices for section "Tarvek" seen since SetUp.
  static int iniChanges;

 protected:
  void SetUp() override;
  void TearDown() override;

  void writeIni(const std::string& text) const;
  std::string readIni() const;
  // Writes "[Tarvek]" followed by `lines` and loads the profile.
  void load(const std::string& lines, INT16 displayBits = 24, INT16 screenHeight = 768);

  std::string dir_;
  std::string ini_;
  HWND listener_ = nullptr;
};
