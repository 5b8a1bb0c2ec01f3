// A fresh temporary directory per test, with the profile pointed into it so
// that no test touches the user's own WIN.INI.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Gives each test its own directory, points TARVEK_WININI at a file in it that does not exist
// until something writes it, and deletes the whole tree afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvek-kernel-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // mkdtemp has filled in the X's of tmpl by now; canonical resolves symlinks in the path.
    dir_ = std::filesystem::canonical(tmpl).string();
    ini_ = dir_ + "/WIN.INI";
    setenv("TARVEK_WININI", ini_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void writeIni(const std::string& bytes) const { writeFile(ini_, bytes); }
  std::string readIni() const { return readFile(ini_); }

  std::string dir_;
  std::string ini_;
};
