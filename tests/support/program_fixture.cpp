/*
 * Gives end-to-end tests a pseudo-terminal as the serial line and runs the whole program around a
 * test's script. InChild prepares a private directory, in which WriteProfile then places the
 * profile; RunTarvek arms a timer and enters WinMain, whose message loop fires it. The script thus
 * runs nested inside that loop and has to pump it while waiting for anything the program does.
 */
#include "support/program_fixture.h"

#include "support/child.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "plat/testing.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/pump.h"

namespace e2e {

// ---- Pty ---------------------------------------------------------------------

Pty::Pty() {
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return;
  }
  slave_ = ptsname(fd_);
}

Pty::~Pty() {
  if (fd_ >= 0) close(fd_);
}

void Pty::write(const std::string& bytes) {
  // The descriptor is non-blocking, so a full terminal buffer gives a short count or -1; that
  // fails the test, with no retry.
  ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

const std::string& Pty::received() {
  char buf[256];
  // Ends at the first result of 0 or less: nothing waiting (EAGAIN) ends it just as a closed slave
  // does.
  for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) received_.append(buf, n);
  return received_;
}

bool Pty::hungUp() {
  pollfd p{fd_, POLLIN, 0};
  // The zero timeout makes this a snapshot; poll reports POLLHUP even though only POLLIN is
  // requested.
  return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

// ---- Running the program in a child --------------------------------------------

void ProgramTest::InChild(const std::function<void()>& body) {
  testsupport::RunInChild([&] {
    alarm(60);  // a hung program fails the test instead of hanging it
    dir_ = testsupport::MakeTempDir("tarvek-e2e");
    if (dir_.empty()) return;
    setenv("TARVEK_WININI", (dir_ + "/WIN.INI").c_str(), 1);
    body();
    std::filesystem::remove_all(dir_);
  });
}

void ProgramTest::WriteProfile(const std::string& ports, const std::string& tarvek) {
  std::ofstream(dir_ + "/WIN.INI") << "[ports]\n" << ports << "[Tarvek]\n" << tarvek;
}

void ProgramTest::AnswerBoxes(int answer) {
  plat::testing::SetMessageBoxHook(
      [this, answer](HWND, const std::string& text, const std::string& caption, UINT type) {
        boxes_.push_back(Box{text, caption, type});
        return answer;
      });
}

namespace {

// A timer callback carries no user data, so the script is handed over through this global.
std::function<void()> pendingScript;
void NoOp(HWND, UINT, UINT, DWORD) {}

void RunScript(HWND, UINT, UINT id, DWORD) {
  // Timers repeat: left alive, this one would fire again while the script pumps and re-enter here.
  KillTimer(nullptr, id);
  // Something wakes the pump regularly, so that the script's deadlines hold.
  UINT ticker = SetTimer(nullptr, 0, 20, NoOp);
  std::function<void()> script = std::move(pendingScript);
  script();
  KillTimer(nullptr, ticker);
}

void Watchdog(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  ADD_FAILURE() << "the program did not end by itself";
  PostQuitMessage(1);
}

}  // namespace

int ProgramTest::RunTarvek(const std::function<void()>& script) {
  if (script) {
    pendingScript = script;
    SetTimer(nullptr, 0, 50, RunScript);
  } else {
    SetTimer(nullptr, 0, 10000, Watchdog);
  }
  return WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}

bool ProgramTest::PumpUntil(const std::function<bool()>& done, int ms) { return testsupport::PumpUntil(done, ms); }

void ProgramTest::Close() {
  // Posted rather than sent, so the close is handled by the pump below.
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return shell.quitReceived != 0; })) << "the program did not quit";
}

std::string ProgramTest::ScreenRow(int row) {
  char buf[136] = {};
  SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(row, row), reinterpret_cast<LPARAM>(buf));
  std::string text(buf);
  // Without a CR LF, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find("\r\n"));
}

std::string ProgramTest::Caption() {
  char buf[512];
  GetWindowText(shell.hwndMain, buf, sizeof buf);
  return buf;
}

}  // namespace e2e
