/*
 * Gives each shell test a profile file in a temporary directory and resets the program's global
 * state around it. SetUp points the program at that file, clears the saved and live settings and
 * opens a window whose procedure counts profile notices. load() then writes a section, fakes the
 * display and runs the real LoadProfile, and readIni() shows what the program left in the file.
 */
#include "shell_fixture.h"

#include <stdlib.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulation/emulator.h"
#include "emulation/host.h"
#include "resources/resources.h"
#include "resources/stringids.h"

int ShellTest::iniChanges = 0;

namespace {

// The notice names the changed section in lParam, which may be null, so that is tested before the
// text is compared.
LRESULT CountIniChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WININICHANGE && lParam &&
      strcasecmp(reinterpret_cast<const char*>(lParam), "Tarvek") == 0)
    ++ShellTest::iniChanges;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void ShellTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarvek-shell-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir_ = tmpl;
  ini_ = dir_ + "/WIN.INI";
  setenv("TARVEK_WININI", ini_.c_str(), 1);

  RegisterProgramResources(GetProgramInstance());
  shell = SHELLSTATE{};
  termModes = TERMMODES{};
  emulationHost = EMULATIONHOST{};
  settings = TERMSETTINGS{};
  shell.hInst = GetProgramInstance();
  shell.commId = NO_PORT;
  LoadString(shell.hInst, IDS_PRODUCTNAME, shell.productName, sizeof shell.productName);

  // A window class lasts for the whole process, while SetUp runs for each test; registering it a
  // second time would fail.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CountIniChanges;
    wc.lpszClassName = "IniListener";
    registered = RegisterClass(&wc);
  }
  listener_ = CreateWindow("IniListener", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           shell.hInst, nullptr);
  iniChanges = 0;
}

void ShellTest::TearDown() {
  DestroyWindow(listener_);
  if (shell.hbrMain) DeleteObject(shell.hbrMain);
  // The display probe is global, so a faked display would otherwise reach the next test.
  displayProbe = DISPLAYPROBE{};
  std::filesystem::remove_all(dir_);
}

void ShellTest::writeIni(const std::string& text) const {
  std::ofstream(ini_, std::ios::binary | std::ios::trunc) << text;
}

std::string ShellTest::readIni() const {
  std::ifstream in(ini_, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ShellTest::load(const std::string& lines, INT16 displayBits, INT16 screenHeight) {
  writeIni("[Tarvek]\n" + lines);
  displayProbe = DISPLAYPROBE{displayBits, screenHeight};
  ASSERT_TRUE(LoadProfile(shell.hInst));
}
