/*
 * Runs the whole program against a real gkermit and supplies the data to transfer. InChild
 * prepares a scratch directory and the profile path, and its body writes the profile and then
 * enters RunTarvek. That call blocks in WinMain while a timer starts the test's script inside the
 * program's message loop. The script posts menu commands, pumps messages until a result shows, and
 * must end with Close, or WinMain does not return. Message boxes are answered by a hook, which
 * collects the Kermit texts that TransferMessage waits for.
 */
#include "program_peer.h"

#include "support/child.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "kermit/kermit.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/shell.h"
#include "support/pump.h"

namespace krmtest {

void PeerProgramTest::SetUp() {
  haveGkermit_ = std::system("command -v gkermit >/dev/null 2>&1") == 0;
  if (!haveGkermit_) GTEST_SKIP() << "gkermit is not installed";
}

void PeerProgramTest::InChild(const std::function<void()>& body) {
  testsupport::RunInChild([&] {
    alarm(110);  // a hung transfer fails the test instead of hanging it
    dir_ = testsupport::MakeTempDir("tarvek-gkermit");
    if (dir_.empty()) return;
    std::filesystem::current_path(dir_);
    // Made before the body runs, because the COM1 command does a cd into it.
    std::filesystem::create_directory("peer");
    setenv("TARVEK_WININI", (dir_ + "/WIN.INI").c_str(), 1);
    body();
    // Step out first, so the process is not left in a directory that is being removed.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir_);
  });
}

// peerCommand lands inside single quotes, so it cannot contain one. The tarvek lines must end with
// a newline, or the [Kermit] header would be glued to the last of them.
void PeerProgramTest::WriteProfile(const std::string& peerCommand, const std::string& kermit,
                                   const std::string& tarvek) {
  // The short wait lets the program reach its first pass before the peer
  // starts; a Send-Init sent earlier is repeated after the peer's timeout.
  // Meanwhile the terminal must not echo it: a packet that comes back
  // whole (as with parity bits, which the echo leaves alone) would be
  // taken for the peer's answer.
  std::ofstream(dir_ + "/WIN.INI") << "[ports]\nCOM1=pty:sh -c 'stty -echo; sleep 0.3; cd peer && exec "
                                   << peerCommand << "'\n[Tarvek]\n"
                                   << tarvek << "[Kermit]\nsTimeOut=2\n"
                                   << kermit;
}

namespace {

// A timer callback takes no closure, so RunTarvek hands the script over here.
std::function<void()> pendingScript;
void NoOp(HWND, UINT, UINT, DWORD) {}

void RunScript(HWND, UINT, UINT id, DWORD) {
  // Timers repeat and the script pumps messages, so a live timer would enter this function again
  // in mid-script.
  KillTimer(nullptr, id);
  UINT ticker = SetTimer(nullptr, 0, 20, NoOp);  // keeps the script's deadlines
  std::function<void()> script = std::move(pendingScript);
  script();
  KillTimer(nullptr, ticker);
}

}  // namespace

void PeerProgramTest::RunTarvek(const std::function<void()>& script) {
  plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption,
                                          UINT type) {
    if (caption == "Kermit") kermitBoxes_.push_back(text);
    // The low four bits hold the button set; the mask drops icon and default-button flags.
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
  });
  pendingScript = script;
  SetTimer(nullptr, 0, 50, RunScript);
  WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  plat::testing::SetMessageBoxHook(nullptr);
}

bool PeerProgramTest::PumpUntil(const std::function<bool()>& done, int ms) { return testsupport::PumpUntil(done, ms); }

// Posted, not sent: the command takes effect only when the script next pumps.
void PeerProgramTest::Command(int id) { PostMessage(shell.hwndMain, WM_COMMAND, static_cast<WPARAM>(id), 0); }

std::string PeerProgramTest::TransferMessage(int ms) {
  // Only boxes added after this point count, so call this before pumping past the end of the
  // transfer.
  size_t before = kermitBoxes_.size();
  PumpUntil([&] { return kermitBoxes_.size() > before; }, ms);
  EXPECT_FALSE(KrmTransferActive());
  return kermitBoxes_.size() > before ? kermitBoxes_.back() : "";
}

void PeerProgramTest::Close() {
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return shell.quitReceived != 0; }, 10000)) << "the program did not quit";
}

void PeerProgramTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string PeerProgramTest::ReadFile(const std::string& path) {
  // A missing file reads as "", just like an empty one; Exists tells them apart.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool PeerProgramTest::Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string AllBytes() {
  std::string s;
  // The middle round runs downwards, so the rounds meet in equal pairs: 255, 255 and then 0, 0.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 256; ++i) s += static_cast<char>(round == 1 ? 255 - i : i);
  return s;
}

std::string Runs() {
  std::string s;
  const char kinds[] = {'\0', '#', '!', '&', '~', ' ', '\x01', '\r', '\x7F', '\x80', '\xA3', '\xFE', '\xFF'};
  // 93, 94 and 95 straddle 94, the largest repeat count one Kermit character can carry. The bar
  // keeps neighbouring runs apart.
  for (int len : {2, 3, 93, 94, 95, 200, 1000})
    for (char k : kinds) s += std::string(static_cast<size_t>(len), k) + "|";
  return s;
}

std::string Text() {
  std::string s;
  for (int i = 0; i < 400; ++i)
    s += "Line " + std::to_string(i) + ": the quick brown fox #" + std::to_string(i * 7) +
         " jumps over ~ the lazy dog & co.\r\n";
  return s;
}

std::string Random(size_t size, unsigned seed) {
  // The standard fixes this generator's output, so a seed gives the same bytes with any library.
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

std::vector<std::string> PeerProgramTest::TemporaryFiles() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind(".tarvek-", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace krmtest
