/*
 * Runs the whole program in a child process and drives its dialogs from within its own message
 * loop. InProgram prepares a profile and two pseudo-terminals, arms a timer and calls WinMain; the
 * timer starts the script, and the close message posted after it lets WinMain return. Inside the
 * script, Run opens a modal dialog and a hook hands its window to the test, which clicks, types
 * and reads controls there. The script and the open dialog pass through file-level variables,
 * because timer callbacks take no context of their own.
 */
#include "setup_fixture.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QWidget>
#include <QtTest/QTest>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plat/testing.h"
#include "platform/qt/native.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/child.h"
#include "support/pump.h"
#include "support/window.h"

namespace setuptest {

int SetupTest::iniChanges = 0;

// ---- The program in a child ----------------------------------------------------------

namespace {

std::function<void()> pendingScript;
void Tick(HWND, UINT, UINT, DWORD) {}

void RunScript(HWND, UINT, UINT id, DWORD) {
  // Win32 timers repeat, so without this the script's own pumping could start it again.
  KillTimer(nullptr, id);
  UINT ticker = SetTimer(nullptr, 0, 20, Tick);  // keeps a blocking pump waking
  std::function<void()> script = std::move(pendingScript);
  script();
  KillTimer(nullptr, ticker);
  // Posted rather than sent, so the program closes from its own loop after this callback has
  // returned.
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
}

LRESULT CountIniChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WININICHANGE && lParam && strcasecmp(reinterpret_cast<const char*>(lParam), "Tarvek") == 0)
    ++SetupTest::iniChanges;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ListenForIniChanges() { testsupport::ListeningWindow("IniChangeCounter", CountIniChanges); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is never scanned again. `from`
  // must not be empty, or the loop would not end.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

void SetupTest::InProgram(const std::string& tarvek, const std::function<void()>& script, const std::string& ports) {
  // What this block stores in members stays in the child, so the script itself must check boxes_
  // and the rest.
  testsupport::RunInChild([&] {
    alarm(60);  // a hung program fails the test instead of hanging it
    dir_ = testsupport::MakeTempDir("tarvek-dlg");
    if (dir_.empty()) return;
    setenv("TARVEK_WININI", (dir_ + "/WIN.INI").c_str(), 1);
    com1_ = std::make_unique<Pty>();
    com2_ = std::make_unique<Pty>();
    // The temporary stream is closed at the end of the statement, so the profile is complete
    // before WinMain starts.
    std::ofstream(dir_ + "/WIN.INI") << "[ports]\n"
                                     << Replace(Replace(ports, "$1", com1_->slavePath()), "$2", com2_->slavePath())
                                     << "[Tarvek]\n"
                                     << tarvek;
    if (displayBits_) displayProbe = DISPLAYPROBE{displayBits_, 768};
    plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes_.push_back(Box{text, type});
      return IDOK;
    });
    pendingScript = [&] {
      ListenForIniChanges();
      iniChanges = 0;
      script();
    };
    // Fires only once messages are being pumped, which puts the script inside the running program.
    SetTimer(nullptr, 0, 50, RunScript);
    EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);
    com1_.reset();
    com2_.reset();
    std::filesystem::remove_all(dir_);
  });
}

namespace {
// A dialog that the test left open is ended, as a failure, a moment later.
HWND openDialog = nullptr;
void EndForgottenDialog(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  if (!openDialog || !IsWindow(openDialog)) return;
  ADD_FAILURE() << "the test left the dialog open";
  EndDialog(openDialog, -2);
}
}  // namespace

int SetupTest::Run(DLGPROC proc, int tmpl, const std::function<void(HWND)>& drive) {
  bool driven = false;
  UINT watchdog = 0;
  plat::testing::SetDialogHook([&](HWND dialog) {
    plat::testing::SetDialogHook(nullptr);  // boxes it opens are the test's own business
    driven = true;
    if (const char* shots = getenv("TARVEK_DIALOG_SHOTS"))
      plat::testing::SaveWindowPng(dialog, (std::string(shots) + "/dialog" + std::to_string(tmpl) + ".png").c_str());
    openDialog = dialog;
    // Armed before `drive`, so the time `drive` takes counts towards the two seconds.
    watchdog = SetTimer(nullptr, 0, 2000, EndForgottenDialog);
    drive(dialog);
  });
  // Blocks until the dialog ends; the hook above runs meanwhile, so its captured locals are still
  // alive.
  int r = RunDialog(shell.hwndMain, proc, tmpl);
  plat::testing::SetDialogHook(nullptr);
  if (watchdog) KillTimer(nullptr, watchdog);
  openDialog = nullptr;
  EXPECT_TRUE(driven) << "dialog " << tmpl << " did not open";
  return r;
}

void SetupTest::Click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A failed ASSERT leaves only this function; the script carries on.
  ASSERT_NE(control, nullptr) << "no control " << id;
  plat::testing::ClickControl(control);
}

void SetupTest::Type(HWND dialog, int id, const std::string& text) {
  QWidget* w = plat::qt::widgetOfHandle(GetDlgItem(dialog, id));
  ASSERT_NE(w, nullptr) << "no control " << id;
  // Keys add to what the field already holds, so a test that wants to replace the text clears it
  // first.
  QTest::keyClicks(w, QString::fromLatin1(text.c_str()));
}

namespace {
std::set<int> ButtonsWhere(HWND dialog, const std::function<bool(HWND, int)>& test) {
  std::set<int> out;
  // Buttons numbered 200 or higher are not seen.
  for (int id = 1; id < 200; ++id)
    if (HWND c = GetDlgItem(dialog, id); c && qobject_cast<QAbstractButton*>(plat::qt::widgetOfHandle(c)) && test(c, id))
      out.insert(id);
  return out;
}
}  // namespace

std::set<int> SetupTest::Checked(HWND dialog) {
  return ButtonsWhere(dialog, [dialog](HWND, int id) { return IsDlgButtonChecked(dialog, id) != 0; });
}

std::set<int> SetupTest::Disabled(HWND dialog) {
  return ButtonsWhere(dialog, [](HWND c, int) { return !IsWindowEnabled(c); });
}

std::string SetupTest::Text(HWND dialog, int id) {
  char buf[256] = {};
  GetDlgItemText(dialog, id, buf, sizeof buf);
  return buf;
}

// A null key deletes the whole section.
void SetupTest::ForgetSection() { WriteProfileString("Tarvek", nullptr, nullptr); }

std::vector<std::string> SetupTest::Section() {
  char keys[8192] = {};
  // A null key yields the key names, each ended by a NUL. For Baudrate and Reconnect, `i` goes 0,
  // 9, 19 and stops there.
  int n = GetProfileString("Tarvek", nullptr, "", keys, sizeof keys);
  std::vector<std::string> out;
  for (int i = 0; i < n && keys[i]; i += static_cast<int>(std::strlen(keys + i)) + 1) {
    char value[256];
    GetProfileString("Tarvek", keys + i, "", value, sizeof value);
    out.push_back(std::string(keys + i) + "=" + value);
  }
  return out;
}

std::string SetupTest::Ini() const {
  // Binary keeps every byte for exact comparison; a file that cannot be opened gives an empty
  // string.
  std::ifstream in(dir_ + "/WIN.INI", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool SetupTest::PumpUntil(const std::function<bool()>& done, int ms) { return testsupport::PumpUntil(done, ms); }

std::string SetupTest::ScreenRow(int row) {
  char buf[136] = {};
  // The same row goes in both bytes to ask for one line; the text is then cut at its first line
  // end, if it has one.
  SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(row, row), reinterpret_cast<LPARAM>(buf));
  std::string text(buf);
  return text.substr(0, text.find("\r\n"));
}

}  // namespace setuptest
