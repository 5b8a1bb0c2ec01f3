// What the terminal screen costs. A host stream of 80-column text lines
// (80 printable characters and a line feed, 81 bytes a line) is cut into
// the 128-byte blocks the shell reads, and each block is handed to the
// screen as the emulator does it: a run of printable characters as one
// STM_WRITE, a run of line feeds as one STCMD_NEWLINE. One posted message
// per block goes through the platform's queue, as the shell's input
// notification does, so the queue's own work (native events, flushes of
// the backing stores to the window system) is part of the figure.
//
//  (a) 24 × 80 screen, real fonts and pixels, jump scroll: MB/s, lines/s,
//      with a shown caret (the main window has the focus) and without one
//  (b) the same with the GDI recorder in no-pixel mode (the cost of the
//      program and the layer without rasterising)
//  (c) peak resident memory of a process with a 24 × 80 and with a
//      50 × 132 screen, each measured in a process of its own
//  (d) smooth scroll: the time a line takes
//
// Run: ./bench_screen [letters of the figures]   (offscreen unless QT_QPA_PLATFORM says otherwise).
// The screens keep a history of 2000 lines, as the program does by default
// (the 50 × 132 one fills it); TARVEK_SCROLLBACK=0 measures them without.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/scrollback.h"
#include "plat/testing.h"
#include "screen/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 128;  // what the shell reads at a time
constexpr int kLineBytes = 81;

// 1000 different lines of printable text, each ending in a line feed.
std::string HostStream() {
  std::string s;
  for (int n = 0; n < 1000; ++n) {
    for (int i = 0; i < 80; ++i) s += static_cast<char>(' ' + 1 + (n * 7 + i) % 94);
    s += '\n';
  }
  return s;
}

struct Screen {
  SCREENINFO info{};
  HWND top = nullptr, hwnd = nullptr;
};

void RegisterTop() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = GetProgramInstance();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "BenchScreenTop";
  RegisterClass(&wc);
  done = true;
}

// With `caret`, the screen has a shown caret, as it has while the main
// window holds the focus: every message then hides and shows it.
bool MakeScreen(Screen* s, int rows, int cols, bool caret = true) {
  static bool classRegistered = false;
  RegisterTop();
  s->top = CreateWindow("BenchScreenTop", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr,
                        GetProgramInstance(), nullptr);
  HINSTANCE inst = GetProgramInstance();
  s->hwnd = CreateScreenWindow(inst, classRegistered ? inst : nullptr, s->top, &s->info, RGB(192, 192, 192),
                               RGB(0, 0, 0), 0, 0, rows, cols, 1, "Courier", 8, 13, 5, 10);
  if (!s->hwnd) return false;
  classRegistered = true;
  if (cols == 132) SendMessage(s->hwnd, STM_COMMAND, STCMD_COLUMNS, 132);
  KeepBenchHistory(s->hwnd);
  ShowWindow(s->top, SW_SHOW);
  SendMessage(s->hwnd, STM_RESIZE, 0, MAKELPARAM(s->info.rcView.cxScreen, s->info.rcView.cyScreen));
  if (caret) SendMessage(s->hwnd, STM_CARET, STCARET_CREATE, MAKELPARAM(1, 1));
  UpdateWindow(s->hwnd);
  return true;
}

// One block, as the emulator turns it into screen messages.
void FeedBlock(HWND screen, const char* p, int n) {
  int i = 0;
  while (i < n) {
    int j = i;
    if (p[i] == '\n') {
      while (j < n && p[j] == '\n') ++j;
      SendMessage(screen, STM_COMMAND, STCMD_NEWLINE, j - i);
    } else {
      while (j < n && p[j] != '\n') ++j;
      SendMessage(screen, STM_WRITE, j - i, reinterpret_cast<LPARAM>(p + i));
    }
    i = j;
  }
}

// Feeds `bytes` of the stream through the queue; returns seconds.
double Feed(Screen* s, const std::string& stream, long long bytes) {
  long long done = 0;
  size_t at = 0;
  auto t0 = Clock::now();
  while (done < bytes) {
    PostMessage(s->top, WM_USER, 0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_USER && m.hwnd == s->top) break;
      DispatchMessage(&m);
    }
    int n = static_cast<int>(std::min<size_t>(kBlock, stream.size() - at));
    FeedBlock(s->hwnd, stream.data() + at, n);
    at = (at + n) % stream.size();
    done += n;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Throughput(const char* label, bool pixels, bool caret) {
  if (!pixels) plat::testing::SetGdiRecorder([](const plat::testing::GdiRecord&) {}, false);
  Screen s;
  if (!MakeScreen(&s, 24, 80, caret)) {
    std::printf("%s: no screen\n", label);
    return;
  }
  std::string stream = HostStream();
  Feed(&s, stream, 2'000'000);  // warm up: glyph caches, first flushes
  const long long bytes = 40'000'000;
  double seconds = Feed(&s, stream, bytes);
  std::printf("%-44s %7.1f MB/s  %9.0f lines/s  (%.1f us/line, %lld MB in %.2f s)\n", label,
              bytes / seconds / 1e6, bytes / kLineBytes / seconds, seconds * 1e6 / (bytes / kLineBytes),
              bytes / 1'000'000, seconds);
  DestroyWindow(s.top);
  plat::testing::SetGdiRecorder(nullptr);
}

void SmoothScroll() {
  Screen s;
  if (!MakeScreen(&s, 24, 80)) return;
  SendMessage(s.hwnd, STM_SETMODE, STMODE_SMOOTH, 1);
  std::string stream = HostStream();
  FeedBlock(s.hwnd, stream.data(), 24 * kLineBytes);  // fill the screen
  const int lines = 30;
  auto t0 = Clock::now();
  for (int i = 0; i < lines; ++i) SendMessage(s.hwnd, STM_COMMAND, STCMD_NEWLINE, 1);
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("%-44s %7.1f ms/line  (%d steps of 4 px per %d-px line; a VT100 takes 167 ms)\n",
              "(d) smooth scroll, 24 x 80", seconds * 1000 / lines, (s.info.cyChar + 3) / 4, s.info.cyChar);
  DestroyWindow(s.top);
}

// The child of (c): one screen, a few thousand lines through it, then the
// peak resident set of the whole process.
int ResidentChild(int rows, int cols) {
  Screen s;
  if (rows == 0) {  // the baseline: the toolkit and one empty top-level window
    RegisterTop();
    ShowWindow(CreateWindow("BenchScreenTop", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr,
                            GetProgramInstance(), nullptr),
               SW_SHOW);
  } else {
    if (!MakeScreen(&s, rows, cols)) return 1;
    Feed(&s, HostStream(), 1'000'000);
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%ld\n", ru.ru_maxrss);
  return 0;
}

// Runs this program again as a child that measures itself; kB or -1.
long Resident(int rows, int cols) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    std::string r = std::to_string(rows), c = std::to_string(cols);
    execl("/proc/self/exe", "bench_screen", "--resident", r.c_str(), c.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atol(buf);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 4 && std::strcmp(argv[1], "--resident") == 0)
    return ResidentChild(std::atoi(argv[2]), std::atoi(argv[3]));

  // One letter runs one figure only (for a profiler); none runs them all.
  std::string only = argc == 2 ? argv[1] : "abcd";
  auto wanted = [&](char f) { return only.find(f) != std::string::npos; };
  // Children first, before this process has a toolkit of its own.
  long base = 0, small = 0, large = 0;
  if (wanted('c')) base = Resident(0, 0), small = Resident(24, 80), large = Resident(50, 132);
  if (wanted('a')) {
    Throughput("(a) 24 x 80, pixels, jump scroll", true, true);
    Throughput("    the same without a caret", true, false);
  }
  if (wanted('b')) {
    Throughput("(b) 24 x 80, recorder without pixels", false, true);
    Throughput("    the same without a caret", false, false);
  }
  if (wanted('d')) SmoothScroll();
  if (wanted('c')) {
    std::printf("%-44s %7.1f MB  (an empty top-level window alone: %.1f MB)\n", "(c) peak resident, 24 x 80",
                small / 1024.0, base / 1024.0);
    std::printf("%-44s %7.1f MB\n", "(c) peak resident, 50 x 132", large / 1024.0);
  }
  return 0;
}
