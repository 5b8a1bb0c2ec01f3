// End to end: the whole program on a pseudo-terminal, as a user runs it.
// COM1 is `pty:` this program in its host role: it writes a stream raw, then
// a marker and a cursor-position request, and stops its clock when the
// report comes back, so the figure covers reading, emulation, drawing and
// presenting until the terminal has taken every byte. The final screen is
// checked against a reference terminal fed the same bytes.
//
// Run it under an X server to include the pixels' way to X, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench_e2e
// Without DISPLAY it runs offscreen. When xterm, st or rxvt-unicode are
// installed, they run the same streams in the same run, and the figures are
// also given as ratios (Tarvek's time over theirs, per round).
//
// Options: --mb N (stream size, default 20), --rounds N (default 5),
//          --only tarvek (no other terminals), --latency-only, --no-latency,
//          --size COLSxROWS (one screen size), --stream WORD (the streams
//          whose name holds WORD: plain, region, wrapping).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/vt100_reference.h"
#ifdef TARVEK_HAVE_XTEST
#include "bench/e2e/latency.h"
#endif
#include "plat/user.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char kMarker[] = "END-OF-STREAM";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// ---- The host ------------------------------------------------------------------

// Writes the stream once `go` exists, then the marker and ESC [ 6 n; writes
// the seconds until the report came, and the report, to `result`. Stays
// until the terminal ends it.
int hostMain(const std::string& stream, const std::string& go, const std::string& result) {
  termios t{};
  if (tcgetattr(0, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
  }
  std::string data = readFile(stream);
  data += "\r\n";
  data += kMarker;
  data += "\033[6n";
  while (!exists(go)) usleep(2000);
  auto start = Clock::now();
  for (size_t off = 0; off < data.size();) {
    ssize_t n = write(1, data.data() + off, std::min<size_t>(data.size() - off, 65536));
    if (n < 0 && errno != EINTR) return 1;
    if (n > 0) off += static_cast<size_t>(n);
  }
  std::string report;
  char c;
  while (report.empty() || report.back() != 'R') {
    if (read(0, &c, 1) != 1) return 1;
    if (c == '\033') report.clear();
    report += c;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::ofstream(result + ".tmp") << seconds << ' ' << report.substr(2) << '\n';
  rename((result + ".tmp").c_str(), result.c_str());
  for (;;) pause();
}

// ---- Streams -------------------------------------------------------------------

struct Stream {
  const char* name;
  bool wraps;  // needs the terminal's line wrap
  std::string (*make)(size_t bytes, int rows, int cols);
};

std::string textLine(size_t n, int length) {
  std::string s = std::to_string(n) + ' ';
  for (int i = static_cast<int>(s.size()); i < length; ++i) s += static_cast<char>('!' + (n * 7 + i) % 94);
  return s;
}

std::string plainText(size_t bytes, int, int cols) {
  std::string out;
  for (size_t n = 0; out.size() < bytes; ++n) out += textLine(n, cols - 1) + "\r\n";
  return out;
}

// A status line above a scrolling region, as a full-screen program keeps it.
std::string scrollRegion(size_t bytes, int rows, int cols) {
  std::string out = "\033[2;" + std::to_string(rows - 1) + "r";
  std::string bottom = "\033[" + std::to_string(rows - 1) + ";1H";
  for (size_t n = 0; out.size() < bytes; ++n) {
    out += bottom + "\033[7m" + std::to_string(n % 100) + "\033[m " + textLine(n, cols - 10) + "\n";
    if (n % 8 == 0) out += "\0337\033[1;1H\033[1mline " + std::to_string(n) + "\033[K\033[m\0338";
  }
  return out + "\033[r\033[" + std::to_string(rows) + ";1H";
}

std::string longLines(size_t bytes, int, int cols) {
  std::string out;
  for (size_t n = 0; out.size() < bytes; ++n) out += textLine(n, cols * 3 + 17) + "\r\n";
  return out;
}

const Stream kStreams[] = {
    {"plain text", false, plainText},
    {"scroll region", false, scrollRegion},
    {"long wrapping lines", true, longLines},
};

struct Size {
  int rows, cols;
};
const Size kSizes[] = {{24, 80}, {50, 132}};

// ---- One run -------------------------------------------------------------------

struct Run {
  double seconds = -1;  // < 0: failed
  std::string report;   // "row;colR"
  std::vector<std::string> screen;
  long maxRssKb = 0;  // the program's peak resident memory
  double cpuSeconds = 0;  // the program's processor time, start-up included
};

std::string self;  // this program's path
std::string work;  // the run's files

std::string hostCommand(const std::string& stream) {
  return self + " --host " + stream + " " + work + "/go " + work + "/result";
}

bool waitResult(pid_t pid, double timeout) {
  auto end = Clock::now() + std::chrono::duration<double>(timeout);
  while (!exists(work + "/result")) {
    if (Clock::now() > end) return false;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    usleep(5000);
  }
  return true;
}

Run readResult() {
  Run r;
  std::istringstream in(readFile(work + "/result"));
  in >> r.seconds >> r.report;
  return r;
}

void reset() {
  fs::remove(work + "/go");
  fs::remove(work + "/result");
  fs::remove(work + "/screen");
}

// Inside the program (this program run with --program WORK ROWS): once the
// window is up, start the host; when its result is in, keep the screen's
// rows and close the window.
int screenRows = 24;
void Watch(HWND, UINT, UINT, DWORD) {
  static bool started = false;
  if (!started) {
    started = true;
    std::ofstream(work + "/go") << "go\n";
    return;
  }
  if (!exists(work + "/result")) return;
  std::ofstream out(work + "/screen.tmp");
  for (int row = 0; row < screenRows; ++row) {
    char buf[140] = {};
    SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(row, row), reinterpret_cast<LPARAM>(buf));
    std::string text(buf);
    out << text.substr(0, text.find("\r\n")) << '\n';
  }
  out.close();
  rename((work + "/screen.tmp").c_str(), (work + "/screen").c_str());  // whole, or not there
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
}

Run runTarvek(const std::string& stream, Size size, bool wraps) {
  reset();
  std::ofstream(work + "/WIN.INI") << "[ports]\nCOM1=pty:" << hostCommand(stream) << "\n[Tarvek]\nRows="
                                   << size.rows << "\nColumns=" << size.cols
                                   << "\nLineWrap=" << (wraps ? 1 : 0) << "\n";
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    // A process of its own, so that its memory is the program's alone.
    setenv("TARVEK_WININI", (work + "/WIN.INI").c_str(), 1);
    if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string rows = std::to_string(size.rows);
    execl(self.c_str(), self.c_str(), "--program", work.c_str(), rows.c_str(), nullptr);
    _exit(127);
  }
  Run r;
  if (waitResult(pid, 600)) {
    r = readResult();
    auto end = Clock::now() + std::chrono::seconds(10);
    while (!exists(work + "/screen") && Clock::now() < end) usleep(5000);
    std::istringstream in(readFile(work + "/screen"));
    for (std::string line; std::getline(in, line);) r.screen.push_back(line);
  }
  auto end = Clock::now() + std::chrono::seconds(10);
  rusage ru{};
  while (wait4(pid, nullptr, WNOHANG, &ru) != pid) {
    if (Clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    usleep(10000);
  }
  r.maxRssKb = ru.ru_maxrss;
  r.cpuSeconds = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  return r;
}

// Another terminal: the same host as its command; its window is closed by
// ending its process once the report is in.
struct Other {
  const char* name;
  const char* program;
  std::vector<std::string> (*args)(Size, const std::string& command);
};

std::vector<std::string> xtermArgs(Size s, const std::string& cmd) {
  return {"xterm", "-geometry", std::to_string(s.cols) + "x" + std::to_string(s.rows) + "+0+0", "-e", "sh",
          "-c", cmd};
}
std::vector<std::string> stArgs(Size s, const std::string& cmd) {
  return {"st", "-g", std::to_string(s.cols) + "x" + std::to_string(s.rows) + "+0+0", "-e", "sh", "-c", cmd};
}
std::vector<std::string> urxvtArgs(Size s, const std::string& cmd) {
  return {"urxvt", "-geometry", std::to_string(s.cols) + "x" + std::to_string(s.rows) + "+0+0", "-e", "sh",
          "-c", cmd};
}

const Other kOthers[] = {
    {"xterm", "/usr/bin/xterm", xtermArgs},
    {"st", "/usr/bin/st", stArgs},
    {"rxvt-unicode", "/usr/bin/urxvt", urxvtArgs},
};

// Starts the terminal `o` at `size` with `command` as its program.
pid_t startOther(const Other& o, Size size, const std::string& command) {
  std::vector<std::string> args = o.args(size, "exec " + command);
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execv(o.program, argv.data());
    _exit(127);
  }
  return pid;
}

Run runOther(const Other& o, const std::string& stream, Size size) {
  reset();
  pid_t pid = startOther(o, size, hostCommand(stream));
  usleep(500000);  // the window is up
  std::ofstream(work + "/go") << "go\n";
  Run r;
  if (waitResult(pid, 600)) r = readResult();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return r;
}

#ifdef TARVEK_HAVE_XTEST
// ---- Latency -------------------------------------------------------------------

int startTarvekFor(const std::string& command) {
  std::ofstream(work + "/WIN.INI") << "[ports]\nCOM1=pty:" << command << "\n";
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TARVEK_WININI", (work + "/WIN.INI").c_str(), 1);
    WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    _exit(0);
  }
  return pid;
}

void measureLatency(const std::vector<const Other*>& others) {
  std::vector<bench::Terminal> terms{{"Tarvek", startTarvekFor}};
  for (const Other* o : others)
    terms.push_back({o->name, [o](const std::string& c) { return startOther(*o, Size{24, 80}, c); }});
  bench::runLatency(self + " --echo-host", terms.data(), static_cast<int>(terms.size()), 30);
}
#endif

// ---- Figures -------------------------------------------------------------------

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printFigures(const char* who, const std::vector<double>& secs, double mb) {
  if (secs.empty()) {
    std::printf("    %-13s failed\n", who);
    return;
  }
  auto [lo, hi] = std::minmax_element(secs.begin(), secs.end());
  std::printf("    %-13s %7.2f MB/s  median %6.3f s  range %6.3f-%6.3f s\n", who, mb / median(secs), median(secs),
              *lo, *hi);
}

void printRatios(const char* who, const std::vector<double>& ours, const std::vector<double>& theirs) {
  if (ours.empty() || ours.size() != theirs.size()) return;
  std::vector<double> r;
  for (size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / theirs[i]);
  auto [lo, hi] = std::minmax_element(r.begin(), r.end());
  std::printf("    Tarvek/%-12s time ratio median %.2f  range %.2f-%.2f\n", who, median(r), *lo, *hi);
}

// The reference screen for a stream, and the cursor report it implies.
struct Expected {
  std::vector<std::string> rows;
  std::string report;
};

Expected expect(const std::string& data, Size size) {
  e2e::Vt100Reference ref(size.rows, size.cols);
  Expected e;
  if (!ref.ready()) return e;
  for (size_t off = 0; off < data.size(); off += 4096) ref.Feed(data.substr(off, 4096));
  ref.Feed(std::string("\r\n") + kMarker);
  for (int r = 0; r < size.rows; ++r) e.rows.push_back(ref.Row(r));
  e.report = std::to_string(ref.cursorRow()) + ";" + std::to_string(ref.cursorColumn()) + "R";
  return e;
}

bool check(const char* who, const Run& r, const Expected& e, bool screen) {
  if (r.seconds < 0) {
    std::printf("    %s: no cursor report\n", who);
    return false;
  }
  if (!e.report.empty() && r.report != e.report) {
    std::printf("    %s: cursor report %s, expected %s\n", who, r.report.c_str(), e.report.c_str());
    return false;
  }
  if (!screen || e.rows.empty()) return true;
  for (size_t i = 0; i < e.rows.size(); ++i) {
    std::string got = i < r.screen.size() ? r.screen[i] : "";
    if (got != e.rows[i]) {
      std::printf("    %s: row %zu is \"%s\", expected \"%s\"\n", who, i + 1, got.c_str(), e.rows[i].c_str());
      for (size_t j = 0; j < r.screen.size(); ++j) std::printf("      %2zu|%s\n", j + 1, r.screen[j].c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--host") == 0) return hostMain(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "--program") == 0) {
    work = argv[2];
    screenRows = std::atoi(argv[3]);
    SetTimer(nullptr, 0, 100, Watch);
    WinMain(GetProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    return 0;
  }
#ifdef TARVEK_HAVE_XTEST
  if (argc == 2 && std::strcmp(argv[1], "--echo-host") == 0) return bench::echoHostMain();
#endif
  double mb = 20;
  int rounds = 5;
  bool others = true, throughput = true, latency = true;
  std::string onlySize, onlyStream;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--mb" && i + 1 < argc) mb = std::atof(argv[++i]);
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc && std::string(argv[++i]) == "tarvek") others = false;
    else if (a == "--latency-only") throughput = false;
    else if (a == "--no-latency") latency = false;
    else if (a == "--size" && i + 1 < argc) onlySize = argv[++i];
    else if (a == "--stream" && i + 1 < argc) onlyStream = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: bench_e2e [--mb N] [--rounds N] [--only tarvek] [--latency-only] [--no-latency]\n"
                   "                 [--size COLSxROWS] [--stream plain|region|wrapping]\n");
      return 2;
    }
  }
  self = fs::canonical("/proc/self/exe").string();
  char tmpl[] = "/tmp/tarvek-e2e-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  work = tmpl;
  bool x = getenv("DISPLAY") != nullptr;
  std::printf("bench_e2e: %.0f MB a stream, %d rounds, %s\n", mb, rounds, x ? "on the X server" : "offscreen");
  std::vector<const Other*> present;
  if (x && others)
    for (const Other& o : kOthers)
      if (access(o.program, X_OK) == 0) present.push_back(&o);
  bool ok = true;
  for (Size size : kSizes) {
    if (!throughput) break;
    if (!onlySize.empty() && onlySize != std::to_string(size.cols) + "x" + std::to_string(size.rows)) continue;
    for (const Stream& st : kStreams) {
      if (!onlyStream.empty() && std::string(st.name).find(onlyStream) == std::string::npos) continue;
      std::string data = st.make(static_cast<size_t>(mb * 1e6), size.rows, size.cols);
      std::string file = work + "/stream";
      std::ofstream(file, std::ios::binary) << data;
      Expected e = expect(data, size);
      double realMb = data.size() / 1e6;
      std::printf("%dx%d %s (%.1f MB)\n", size.cols, size.rows, st.name, realMb);
      std::string().swap(data);  // not inherited by the program's process: its memory is its own
      std::vector<double> ours;
      long rssKb = 0;
      std::vector<double> cpu;
      std::map<const Other*, std::vector<double>> theirs;
      for (int round = 0; round < rounds; ++round) {
        Run r = runTarvek(file, size, st.wraps);
        if (check("Tarvek", r, e, true)) ours.push_back(r.seconds);
        else ok = false;
        rssKb = std::max(rssKb, r.maxRssKb);
        cpu.push_back(r.cpuSeconds);
        for (const Other* o : present) {
          Run t = runOther(*o, file, size);
          if (check(o->name, t, e, false)) theirs[o].push_back(t.seconds);
        }
      }
      printFigures("Tarvek", ours, realMb);
      std::printf("    Tarvek peak resident memory %.1f MB, processor time median %.3f s\n", rssKb / 1024.0,
                  median(cpu));
      for (const Other* o : present) printFigures(o->name, theirs[o], realMb);
      for (const Other* o : present) printRatios(o->name, ours, theirs[o]);
    }
  }
#ifdef TARVEK_HAVE_XTEST
  if (latency && x) measureLatency(present);
#else
  if (latency && x) std::printf("latency: built without the X test extension (libxtst-dev)\n");
#endif
  fs::remove_all(work);
  return ok ? 0 : 1;
}
