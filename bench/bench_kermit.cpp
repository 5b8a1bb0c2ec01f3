// Kermit transfer speed against gkermit: a random binary file sent and
// received over (a) an unpaced line and (b) a line paced to 19200 baud, both
// with 94-byte packets, through the tests' relay (kermit_relay, without
// faults). gkermit sending to gkermit over the same line is the figure to
// compare with: the ratio is Tarvek's rate over gkermit's own.
//
//   bench_kermit [UNPACED_BYTES [PACED_BYTES [ROUNDS [EXTENDED_BYTES]]]]
//                (defaults 1048576, 65536, 7 and 1048576; the paced line
//                moves about 1300 B/s, so a paced megabyte takes some 13
//                minutes a direction)
//
// Then long packets and windows, on a line paced by the relay with 2 ms of
// latency each way: EXTENDED_BYTES at 115200 baud, Tarvek to Tarvek (long
// packets and windows), Tarvek to gkermit and gkermit to gkermit (long
// packets, 4000 bytes); and PACED_BYTES at 19200 baud, Tarvek to Tarvek
// with long packets and windows and with classic packets. With
// TARVEK_BENCH_ONLY_EXTENDED set, only these.
//
// Tarvek runs whole, offscreen, in a child process of its own with a WIN.INI
// whose COM1 is one end of the relay; gkermit runs on the other end. Every
// transfer is timed the same way, by the relay: from the first byte the
// sender put on the line (its Send-Init) to the last byte the line carried
// (the acknowledgement of the end of the batch), so that neither program's
// start-up (gkermit waits about a second before its first packet) nor its
// way out counts. Every transfer must end with identical files. Each line
// also gives each program's processor seconds and its mean time to answer a
// packet, from the last byte the relay gave it to the first of its answer.
// The unpaced line, which shares the machine with whatever else runs, is
// measured in ROUNDS interleaved rounds and summed up by medians; the paced
// line, bound by its pace, once.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "faulty_line.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

// The processor each part of a transfer runs on (-1: wherever the
// scheduler puts it): see PlaceOnProcessors.
int relayCpu = -1, senderCpu = -1, receiverCpu = -1;

// With four processors or more, the relay, the sending and the receiving
// end run on three processors of their own, the same ones in every
// transfer: where the scheduler puts them (and moves them) changes a
// transfer's time by a quarter from run to run, which would swamp the
// difference between the two programs. TARVEK_BENCH_PIN=R,S,T names the
// three processors; TARVEK_BENCH_PIN=0 leaves them to the scheduler.
void PlaceOnProcessors() {
  const char* pin = getenv("TARVEK_BENCH_PIN");
  if (pin && std::strcmp(pin, "0") == 0) return;
  if (pin && std::sscanf(pin, "%d,%d,%d", &relayCpu, &senderCpu, &receiverCpu) == 3) return;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 4) return;
  int* roles[] = {&relayCpu, &senderCpu, &receiverCpu};
  int next = 0, seen = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && next < 3; ++cpu)
    if (CPU_ISSET(cpu, &set) && seen++ > 0) *roles[next++] = cpu;  // the first is left to the rest
}

void Pin(pid_t pid, int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(pid, sizeof set, &set);
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// When each way of the line carried its first and last byte (relay seconds;
// negative: nothing), and each end's mean time to answer (microseconds), as
// the relay's last lines say.
struct LineTimes {
  double abFirst = -1, abLast = -1, baFirst = -1, baLast = -1;
  double answerA = -1, answerB = -1;
};

LineTimes ReadLineTimes(const std::string& report) {
  LineTimes t;
  unsigned long long n = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), "times A->B %lf %lf; B->A %lf %lf", &t.abFirst, &t.abLast, &t.baFirst, &t.baLast);
    std::sscanf(line.c_str(), "answers A %lf %llu; B %lf %llu", &t.answerA, &n, &t.answerB, &n);
  }
  return t;
}

// gkermit with 94-byte packets, one at a time (no streaming: neither side of
// a serial line would be offered it by Tarvek either).
// The packet length gkermit offers: 94, or long packets (gkermit takes no
// windows).
int gkermitLength = 94;

pid_t StartGkermit(const std::string& dir, const std::string& device, const std::string& options, int cpu) {
  pid_t pid = fork();
  if (pid == 0) {
    Pin(0, cpu);
    std::string cmd = "cd '" + dir + "' && exec gkermit -q -i -P -S -e " + std::to_string(gkermitLength) + " " +
                      options + " <" + device + " >" +
                      device + " 2>/dev/null";
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

double CpuOf(const rusage& u) {
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Waits at most `seconds` for a child; true when it exited with status 0.
// `cpu`, when given, receives the child's user and system seconds.
bool WaitFor(pid_t pid, double seconds, double* cpu = nullptr) {
  auto start = Clock::now();
  int status = 0;
  rusage u{};
  while (Seconds(start) < seconds) {
    if (wait4(pid, &status, WNOHANG, &u) == pid) {
      if (cpu) *cpu = CpuOf(u);
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    usleep(20000);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return false;
}

double CpuNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return CpuOf(u);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- Tarvek in a child process ------------------------------------------------------

// What the child tells the parent on its pipe: 'S' once the transfer runs,
// then its seconds and processor seconds as text when it ended with
// "Transaction Done", or "!" and the closing message when it did not.
int command;
int report = -1;
std::string message;
bool sawBox = false;

void Script(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  if (command == KRM_SEND) KrmSetSendList({"data.bin"});
  PostMessage(shell.hwndMain, WM_COMMAND, static_cast<WPARAM>(command), 0);
  while (!KrmTransferActive() && !sawBox && !shell.quitReceived) shell.pump();
  auto start = Clock::now();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  if (write(report, "S", 1) != 1) return;
  // No ticker: a transfer without faults needs no timer, and the pump waits
  // for the line as the program does.
  while (!sawBox && !shell.quitReceived) shell.pump();
  std::string seconds = std::to_string(Seconds(start)) + " " + std::to_string(CpuNow() - CpuOf(before));
  if (message != "Transaction Done") seconds = "!" + message;
  if (write(report, seconds.data(), seconds.size()) < 0) return;
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
}

// Tarvek's [Kermit] settings: classic 94-byte packets, or long packets and
// windows as offered by default.
const char kClassic[] = "BlockCheck=3\nsMaxpktlen=94\nrMaxpktlen=94\nLongPackets=0\n";
const char kLong[] = "BlockCheck=3\nsMaxpktlen=94\nrMaxpktlen=94\nLongPackets=1\n";
const char* tarvekKermit = kClassic;

pid_t StartTarvek(const std::string& dir, const std::string& device, int cmd, int* from, int cpu) {
  std::ofstream(dir + "/WIN.INI") << krmtest::DeviceProfile(device, tarvekKermit);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  fflush(stdout);
  pid_t pid = fork();
  if (pid != 0) {
    close(fds[1]);
    *from = fds[0];
    return pid;
  }
  close(fds[0]);
  Pin(0, cpu);  // before Qt makes threads of its own, which inherit it
  report = fds[1];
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
  _exit(0);
}

// Reads the child's report, waiting at most `seconds`: first 'S', then the
// transfer's seconds (negative: failed, or no report in time).
ssize_t ReadReport(int from, char* buf, size_t size, double seconds) {
  pollfd p{from, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return -1;
  return read(from, buf, size);
}

bool AwaitStart(int from, double seconds) {
  char c = 0;
  return ReadReport(from, &c, 1, seconds) == 1 && c == 'S';
}

// The transfer's seconds and, in `cpu`, the child's processor seconds in it.
double ReportedSeconds(int from, double seconds, double* cpu) {
  char buf[64];
  ssize_t n = ReadReport(from, buf, sizeof buf - 1, seconds);
  close(from);
  if (n <= 0) return -1;
  buf[n] = 0;
  if (buf[0] == '!') {
    std::printf("  (Tarvek ended with \"%s\")\n", buf + 1);
    return -1;
  }
  char* rest = nullptr;
  double t = strtod(buf, &rest);
  *cpu = strtod(rest, nullptr);
  return t;
}

// ---- One measurement -------------------------------------------------------------------

bool Peer(bool ok) {
  if (!ok) std::printf("  (gkermit failed)\n");
  return ok;
}

enum Who { kTarvekSends, kTarvekReceives, kGkermitToGkermit, kTarvekToTarvek };

// The latency the relay gives each way, in milliseconds.
double latencyMs = 0;

// Processor seconds of the last measurement: Tarvek's in its transfer, or
// the sending and the receiving gkermit's whole runs.
double cpuTarvek = 0, cpuSender = 0, cpuReceiver = 0;
// The mean time each end took to answer in the last measurement: A is
// Tarvek's end, or the receiving gkermit's.
double answerA = 0, answerB = 0;

// Seconds for one transfer of `data`; negative when it failed.
double Measure(Who who, long baud, const std::string& data) {
  cpuTarvek = cpuSender = cpuReceiver = 0;
  std::string root = (std::filesystem::temp_directory_path() / "tarvek-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) return -1;
  std::string from = root + "/from", to = root + "/to";
  std::filesystem::create_directory(from);
  std::filesystem::create_directory(to);
  std::ofstream(from + "/data.bin", std::ios::binary) << data;
  krmtest::Relay relay;
  if (!relay.Start({"--baud", std::to_string(baud), "--latency", std::to_string(latencyMs)})) return -1;
  Pin(relay.pid, relayCpu);
  // Generous: a quarter of the paced line's rate, and a minute.
  double limit = 60 + static_cast<double>(data.size()) / 300;
  double seconds = -1;
  bool ok = false;
  int report = -1;
  if (who == kGkermitToGkermit) {
    pid_t receiver = StartGkermit(to, relay.a, "-r", receiverCpu);
    pid_t sender = StartGkermit(from, relay.b, "-s data.bin", senderCpu);
    ok = WaitFor(sender, limit, &cpuSender);
    ok = WaitFor(receiver, 30, &cpuReceiver) && ok;
  } else if (who == kTarvekToTarvek) {
    // The receiver on A, the sender on B: the line times the sender from B.
    int fromReceiver = -1;
    pid_t receiver = StartTarvek(to, relay.a, KRM_RECEIVE, &fromReceiver, receiverCpu);
    ok = AwaitStart(fromReceiver, 30);
    pid_t sender = StartTarvek(from, relay.b, KRM_SEND, &report, senderCpu);
    ok = AwaitStart(report, 30) && ok;
    double receiverCpuSeconds = 0;
    ok = ReportedSeconds(report, limit, &cpuSender) >= 0 && ok;
    ok = ReportedSeconds(fromReceiver, 30, &receiverCpuSeconds) >= 0 && ok;
    cpuReceiver = receiverCpuSeconds;
    ok = WaitFor(sender, 30) && ok;
    ok = WaitFor(receiver, 30) && ok;
  } else if (who == kTarvekSends) {
    pid_t receiver = StartGkermit(to, relay.b, "-r", receiverCpu);
    pid_t tarvek = StartTarvek(from, relay.a, KRM_SEND, &report, senderCpu);
    ok = AwaitStart(report, 30);
    ok = ok && ReportedSeconds(report, limit, &cpuTarvek) >= 0;
    ok = WaitFor(tarvek, limit) && ok;
    ok = Peer(WaitFor(receiver, 30, &cpuReceiver)) && ok;
  } else {
    pid_t tarvek = StartTarvek(to, relay.a, KRM_RECEIVE, &report, receiverCpu);
    // The sender starts once Tarvek listens: a Send-Init sent earlier would
    // be flushed at the transfer's start and cost gkermit's timeout.
    ok = AwaitStart(report, 30);
    pid_t sender = StartGkermit(from, relay.b, "-s data.bin", senderCpu);
    ok = ok && ReportedSeconds(report, limit, &cpuTarvek) >= 0;
    ok = WaitFor(tarvek, limit) && ok;
    ok = Peer(WaitFor(sender, 30, &cpuSender)) && ok;
  }
  LineTimes line = ReadLineTimes(relay.Stop());
  answerA = line.answerA;
  answerB = line.answerB;
  // The sender is on A when Tarvek sends, on B otherwise.
  double first = who == kTarvekSends ? line.abFirst : line.baFirst;
  double last = std::max(line.abLast, line.baLast);
  seconds = first >= 0 && last > first ? last - first : -1;
  if (ok && seconds < 0) {
    std::printf("  (the relay did not time the transfer)\n");
    ok = false;
  }
  if (ok && ReadFile(to + "/data.bin") != data) {
    std::printf("  (the received file differs)\n");
    ok = false;
  }
  std::filesystem::remove_all(root);
  return ok ? seconds : -1;
}

const char* const kNames[] = {"Tarvek -> gkermit", "gkermit -> Tarvek", "gkermit -> gkermit", "Tarvek -> Tarvek"};

// The middle of the successful figures (0 when none succeeded).
double Median(std::vector<double> v) {
  std::erase_if(v, [](double x) { return x <= 0; });
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One transfer, printed; its seconds on the line, or -1.
double Run(Who who, long baud, const std::string& data) {
  double t = Measure(who, baud, data);
  double rate = t > 0 ? data.size() / t : 0;
  std::printf("  %-19s %8.2f s  %9.0f B/s", kNames[who], t, rate);
  if (baud) std::printf("  efficiency %.2f", rate / (baud / 10.0));  // ten bits a byte
  // gkermit sends on B and receives on A; Tarvek is always on A.
  if (who == kGkermitToGkermit || who == kTarvekToTarvek)
    std::printf("  cpu s: sender %.2f receiver %.2f  answer us: sender %.0f receiver %.0f", cpuSender, cpuReceiver,
                answerB, answerA);
  else
    std::printf("  cpu s: Tarvek %.2f gkermit %.2f  answer us: Tarvek %.0f gkermit %.0f", cpuTarvek,
                who == kTarvekSends ? cpuReceiver : cpuSender, answerA, answerB);
  std::printf("%s\n", t < 0 ? "  (FAILED)" : "");
  std::fflush(stdout);
  return t;
}

// The file every measurement moves: `size` random bytes, the same each run.
std::string RandomData(size_t size) {
  std::string data(size, '\0');
  std::mt19937 gen(42);
  for (char& c : data) c = static_cast<char>(gen() & 0xFF);
  return data;
}

// `rounds` rounds of the three transfers, interleaved so that a change in
// the machine's load falls on all three alike; then the medians and ratios.
void Line(const char* name, long baud, size_t size, int rounds) {
  std::string data = RandomData(size);
  std::printf("%s, %zu bytes, %d round%s\n", name, size, rounds, rounds == 1 ? "" : "s");
  std::fflush(stdout);
  std::vector<double> times[3];
  for (int r = 0; r < rounds; ++r)
    for (Who who : {kGkermitToGkermit, kTarvekSends, kTarvekReceives}) times[who].push_back(Run(who, baud, data));
  double gk = Median(times[kGkermitToGkermit]);
  std::printf("  median: gkermit -> gkermit %.0f B/s", gk > 0 ? size / gk : 0);
  for (Who who : {kTarvekSends, kTarvekReceives}) {
    double t = Median(times[who]);
    std::printf(", %s %.0f B/s ratio %.2f", kNames[who], t > 0 ? size / t : 0, t > 0 && gk > 0 ? gk / t : 0);
  }
  std::printf("\n");
  std::fflush(stdout);
}

// Each transfer once, one line each.
void Once(const char* name, long baud, size_t size, std::initializer_list<Who> whos) {
  std::string data = RandomData(size);
  std::printf("%s, %zu bytes, latency %.0f ms each way\n", name, size, latencyMs);
  std::fflush(stdout);
  for (Who who : whos) Run(who, baud, data);
}

// Long packets and windows: (c) at 115200 baud with 2 ms each way, Tarvek to
// Tarvek and, with long packets (gkermit takes no windows), Tarvek to
// gkermit and gkermit to gkermit; (d) at 19200 baud, long packets and
// windows against classic packets, Tarvek to Tarvek.
void Extended(size_t size, size_t pacedSize) {
  if (size == 0) return;
  latencyMs = 2;
  tarvekKermit = kLong;
  gkermitLength = 4000;
  Once("(c) 115200 baud, long packets (and windows, Tarvek to Tarvek)", 115200, size,
       {kTarvekToTarvek, kTarvekSends, kGkermitToGkermit});
  Once("(d) 19200 baud, long packets and windows", 19200, pacedSize, {kTarvekToTarvek});
  tarvekKermit = kClassic;
  gkermitLength = 94;
  Once("(d) 19200 baud, classic packets", 19200, pacedSize, {kTarvekToTarvek});
  latencyMs = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (system("command -v gkermit >/dev/null 2>&1") != 0) {
    std::printf("bench_kermit: gkermit is not installed\n");
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  PlaceOnProcessors();
  size_t unpaced = argc > 1 ? static_cast<size_t>(atol(argv[1])) : 1u << 20;
  size_t paced = argc > 2 ? static_cast<size_t>(atol(argv[2])) : 65536;
  int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
  size_t extended = argc > 4 ? static_cast<size_t>(atol(argv[4])) : 1u << 20;
  if (getenv("TARVEK_BENCH_ONLY_EXTENDED")) {
    Extended(extended, paced);
    return 0;
  }
  std::printf("bench_kermit: random binary data, block check 3 on Tarvek's side, 94-byte packets\n");
  if (relayCpu >= 0)
    std::printf("processors: relay %d, sender %d, receiver %d\n", relayCpu, senderCpu, receiverCpu);
  Line("(a) unpaced", 0, unpaced, rounds);
  Line("(b) 19200 baud", 19200, paced, 1);
  Extended(extended, paced);
  return 0;
}
