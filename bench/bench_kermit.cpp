// Kermit transfer speed against gkermit: a random binary file sent and
// received over (a) an unpaced line and (b) a line paced to 19200 baud with
// 94-byte packets, both through the tests' relay (kermit_relay, without
// faults); gkermit sending to gkermit over the same line is the figure to
// compare with.
//
//   bench_kermit [BYTES]     (default 65536; the paced line moves ~1300 B/s)
//
// Tarvek runs whole, offscreen, in a child process of its own with a WIN.INI
// whose COM1 is one end of the relay; gkermit runs on the other end.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/krm.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string RelayProgram() {
  if (const char* env = getenv("TARVEK_RELAY")) return env;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path() / "kermit_relay").string();
}

struct Relay {
  pid_t pid = -1;
  std::string a, b;
};

Relay StartRelay(long baud) {
  Relay r;
  int out[2];
  if (pipe(out) != 0) return r;
  std::string program = RelayProgram(), rate = std::to_string(baud);
  r.pid = fork();
  if (r.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), "--baud", rate.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  char line[256];
  while (in && fgets(line, sizeof line, in) && (r.a.empty() || r.b.empty())) {
    std::string s(line);
    s.erase(s.find_last_not_of("\r\n") + 1);
    if (s.rfind("A=", 0) == 0) r.a = s.substr(2);
    if (s.rfind("B=", 0) == 0) r.b = s.substr(2);
  }
  if (in) fclose(in);
  return r;
}

void StopRelay(Relay& r) {
  if (r.pid > 0) {
    kill(r.pid, SIGTERM);
    waitpid(r.pid, nullptr, 0);
  }
  r.pid = -1;
}

pid_t StartGkermit(const std::string& dir, const std::string& device, const std::string& options) {
  pid_t pid = fork();
  if (pid == 0) {
    std::string cmd = "cd '" + dir + "' && exec gkermit " + options + " <" + device + " >" + device + " 2>/dev/null";
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool WaitFor(pid_t pid, int seconds) {
  auto end = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usleep(20000);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- Tarvek in a child process ------------------------------------------------------

int command;
std::string message;
bool sawBox = false;

void NoOp(HWND, UINT, UINT, DWORD) {}

void Script(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  UINT ticker = SetTimer(nullptr, 0, 20, NoOp);
  if (command == KRM_SEND) KrmSetSendList({"data.bin"});
  PostMessage(shell.hwndMain, WM_COMMAND, static_cast<WPARAM>(command), 0);
  auto end = Clock::now() + std::chrono::hours(1);
  while (!sawBox && !shell.quitReceived && Clock::now() < end) shell.pump();
  KillTimer(nullptr, ticker);
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
}

// Runs Tarvek in `dir` on `device`; true when the transfer said "Transaction Done".
pid_t StartTarvek(const std::string& dir, const std::string& device, int cmd) {
  std::ofstream(dir + "/WIN.INI") << "[ports]\nCOM1=" << device
                                  << "\n[Kermit]\nBlockCheck=3\nsMaxpktlen=94\nrMaxpktlen=94\n";
  fflush(stdout);
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::filesystem::current_path(dir);
  setenv("TARVEK_WININI", (dir + "/WIN.INI").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  command = cmd;
  plat::testing::SetMessageBoxHook([](HWND, const std::string& text, const std::string& caption, UINT type) {
    if (caption == "Kermit") {
      message = text;
      sawBox = true;
    }
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
  });
  SetTimer(nullptr, 0, 50, Script);
  WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  _exit(message == "Transaction Done" ? 0 : 1);
}

// ---- One measurement -------------------------------------------------------------------

enum Sender { kTarvekSends, kTarvekReceives, kGkermitToGkermit };

// Seconds for one transfer of `data`; negative when it failed.
double Measure(Sender who, long baud, const std::string& data) {
  std::string root = (std::filesystem::temp_directory_path() / "tarvek-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) return -1;
  std::string from = root + "/from", to = root + "/to";
  std::filesystem::create_directory(from);
  std::filesystem::create_directory(to);
  std::ofstream(from + "/data.bin", std::ios::binary) << data;
  Relay relay = StartRelay(baud);
  if (relay.a.empty()) return -1;
  auto start = Clock::now();
  pid_t receiver, sender;
  const std::string gkSend = "-q -i -P -e 94 -s data.bin", gkReceive = "-q -i -P -e 94 -r";
  if (who == kTarvekSends) {
    receiver = StartGkermit(to, relay.b, gkReceive);
    sender = StartTarvek(from, relay.a, KRM_SEND);
  } else if (who == kTarvekReceives) {
    receiver = StartTarvek(to, relay.a, KRM_RECEIVE);
    sender = StartGkermit(from, relay.b, gkSend);
  } else {
    receiver = StartGkermit(to, relay.a, gkReceive);
    sender = StartGkermit(from, relay.b, gkSend);
  }
  int limit = static_cast<int>(60 + data.size() / 500);
  bool ok = WaitFor(sender, limit);
  ok = WaitFor(receiver, 30) && ok;
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  StopRelay(relay);
  ok = ok && ReadFile(to + "/data.bin") == data;
  std::filesystem::remove_all(root);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (system("command -v gkermit >/dev/null 2>&1") != 0) {
    std::printf("bench_kermit: gkermit is not installed\n");
    return 1;
  }
  size_t size = argc > 1 ? static_cast<size_t>(atol(argv[1])) : 65536;
  std::string data(size, '\0');
  std::mt19937 gen(42);
  for (char& c : data) c = static_cast<char>(gen() & 0xFF);
  std::printf("bench_kermit: %zu bytes of random binary data, block check 3, 94-byte packets\n", size);

  struct Line {
    const char* name;
    long baud;
  };
  for (Line line : {Line{"(a) unpaced", 0}, Line{"(b) 19200 baud", 19200}}) {
    double gk = Measure(kGkermitToGkermit, line.baud, data);
    double gkRate = gk > 0 ? size / gk : 0;
    std::printf("%s\n", line.name);
    std::printf("  gkermit -> gkermit  %8.2f s  %9.0f B/s", gk, gkRate);
    if (line.baud) std::printf("  efficiency %.2f", gkRate / (line.baud / 10.0));
    std::printf("\n");
    for (Sender who : {kTarvekSends, kTarvekReceives}) {
      double t = Measure(who, line.baud, data);
      double rate = t > 0 ? size / t : 0;
      std::printf("  %-19s %8.2f s  %9.0f B/s", who == kTarvekSends ? "Tarvek -> gkermit" : "gkermit -> Tarvek", t,
                  rate);
      if (line.baud) std::printf("  efficiency %.2f", rate / (line.baud / 10.0));
      std::printf("  ratio %.2f%s\n", gkRate > 0 ? rate / gkRate : 0, t < 0 ? "  (FAILED)" : "");
    }
    std::fflush(stdout);
  }
  return 0;
}
