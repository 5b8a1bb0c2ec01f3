// What the terminal emulation costs from received bytes to the screen.
// Three host streams of 20 MB each are cut into the blocks the shell reads
// (RX_BUFFER_SIZE) and handed to ScanReceivedBlock, the input notification's own,
// one pass of the message queue per block as the polling pump makes it:
//
//  (a) plain 80-column text: 80 printable characters, CR, LF per line;
//  (b) dense with escape sequences: cursor addressing, erasing in the line
//      and the display, scrolling regions with line feeds and reverse
//      index, renditions, short runs of text between them;
//  (c) as (b), with a switch between 80 and 132 columns every 64 KB
//      (the screen's font, buffer and pixel size change each time).
//
// Each is measured with pixels drawn (24 × 80 screen, real fonts, a shown
// caret) and with the GDI recorder in no-pixel mode (the cost of the
// program and the layer without rasterising), and compared with Debian's
// libvterm fed the same blocks into a screen of its own (no drawing). A
// third figure has a screen window that takes every request and does
// nothing: the emulation's own share.
//
// Build with libvterm: define TARVEK_HAVE_VTERM and link -lvterm; without
// it only Tarvek's figures are printed.
// Run: ./bench_emulation [MB [STREAM [PATH [ROUNDS]]]]   (offscreen unless QT_QPA_PLATFORM
// says otherwise). STREAM is plain, dense or columns, PATH pixels, recorder,
// alone or libvterm: only that figure is measured (for profiling one path);
// "all" for either measures everything. ROUNDS: how many turns each path
// takes (5; the median and the range are shown). The screen keeps a
// history of 2000 lines, as the program does by default;
// TARVEK_SCROLLBACK=0 measures it without.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/scrollback.h"
#include "emulation/terminals.h"
#include "plat/testing.h"
#include "screen/screen.h"
#include "shell/input.h"
#include "shell/serial.h"
#include "shell/state.h"

#if defined(TARVEK_HAVE_VTERM)
#include <vterm.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBlock = RX_BUFFER_SIZE;  // what the shell reads at a time
size_t kStreamBytes = 20'000'000;  // or the megabytes given on the command line
std::string onlyStream, onlyPath;  // empty: all
bool Wanted(const char* path) { return onlyPath.empty() || onlyPath == "all" || onlyPath == path; }

// A small deterministic generator, so that every run sees the same bytes.
struct Lcg {
  uint32_t x = 12345;
  uint32_t operator()(uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % n;
  }
};

std::string PlainText() {
  std::string s;
  s.reserve(kStreamBytes + 100);
  for (int n = 0; s.size() < kStreamBytes; ++n) {
    for (int i = 0; i < 80; ++i) s += static_cast<char>(' ' + 1 + (n * 7 + i) % 94);
    s += "\r\n";
  }
  s.resize(kStreamBytes);
  return s;
}

std::string Text(Lcg& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + r(26));
  return s;
}

// What a full-screen program sends: mostly positioning, erasing and
// renditions around short pieces of text, with region scrolling.
std::string EscapeDense() {
  std::string s;
  s.reserve(kStreamBytes + 200);
  Lcg r;
  char seq[64];
  while (s.size() < kStreamBytes) {
    switch (r(8)) {
      case 0:
      case 1:
        std::snprintf(seq, sizeof seq, "\033[%u;%uH", 1 + r(24), 1 + r(80));
        s += seq + Text(r, 1 + r(8));
        break;
      case 2:
        std::snprintf(seq, sizeof seq, "\033[%u;%um", r(2) ? 1 : 4, r(2) ? 7 : 5);
        s += seq + Text(r, 1 + r(6)) + "\033[m";
        break;
      case 3:
        std::snprintf(seq, sizeof seq, "\033[%u;%uH\033[K", 1 + r(24), 1 + r(80));
        s += seq;
        break;
      case 4: {
        unsigned top = 1 + r(12), bottom = top + 2 + r(10);
        std::snprintf(seq, sizeof seq, "\033[%u;%ur\033[%u;1H\n\n\033[%u;1H\033M\033[r", top, bottom, bottom, top);
        s += seq;
        break;
      }
      case 5:
        std::snprintf(seq, sizeof seq, "\033[%uA\033[%uC\033[1K", 1 + r(5), 1 + r(20));
        s += seq;
        break;
      case 6:
        std::snprintf(seq, sizeof seq, "\033[%u;%uf\033[0J", 18 + r(7), 1 + r(80));
        s += seq;
        break;
      default:
        s += "\033[1m" + Text(r, 1 + r(4)) + "\033[22m\r\n";
        break;
    }
  }
  s.resize(kStreamBytes);
  return s;
}

// (b) with a column switch every 64 KB.
std::string ColumnSwitching(const std::string& dense) {
  std::string s;
  s.reserve(dense.size() + dense.size() / 8192);
  bool wide = false;
  for (size_t at = 0; at < dense.size(); at += 65536) {
    wide = !wide;
    s += wide ? "\033[?3h" : "\033[?3l";
    s.append(dense, at, 65536);
  }
  return s;
}

struct Screen {
  HWND top = nullptr, hwnd = nullptr;
};

bool MakeScreen(Screen* s) {
  static bool registered = false;
  HINSTANCE inst = GetProgramInstance();
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "BenchEmulationTop";
    RegisterClass(&wc);
  }
  s->top = CreateWindow("BenchEmulationTop", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr,
                        inst, nullptr);
  shell = SHELLSTATE{};
  termModes = TERMMODES{};
  emulationHost = EMULATIONHOST{};
  shell.hInst = inst;
  shell.hwndMain = s->top;
  shell.commId = NO_PORT;
  shell.lineState = LS_SEND;
  termModes.cursorShown = TRUE;
  s->hwnd = CreateScreenWindow(inst, registered ? inst : nullptr, s->top, &shell.screen, RGB(192, 192, 192),
                               RGB(0, 0, 0), 0, 0, 24, 80, 1, "Courier", 8, 13, 5, 10);
  registered = true;
  if (!s->hwnd) return false;
  shell.hwndScreen = emulationHost.screen = s->hwnd;
  KeepBenchHistory(s->hwnd);
  ShowWindow(s->top, SW_SHOW);
  SendMessage(s->hwnd, STM_RESIZE, 0, MAKELPARAM(shell.screen.rcView.cxScreen, shell.screen.rcView.cyScreen));
  SendMessage(s->hwnd, STM_CARET, STCARET_CREATE, MAKELPARAM(1, 1));
  UpdateWindow(s->hwnd);
  SelectEmulator(TERM_VT100);
  return true;
}

// Feeds `bytes` of the stream as the receive path does; returns seconds.
double Feed(const std::string& stream, size_t bytes) {
  size_t at = 0;
  auto t0 = Clock::now();
  for (size_t done = 0; done < bytes; done += kBlock) {
    // The input notification comes through the queue, behind what waits there.
    PostMessage(shell.hwndMain, WM_USER, 0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_USER && m.hwnd == shell.hwndMain) break;
      DispatchMessage(&m);
    }
    size_t n = std::min(kBlock, stream.size() - at);
    std::memcpy(shell.rxBuffer, stream.data() + at, n);
    shell.rxCursor = INPUTCURSOR{shell.rxBuffer, static_cast<INT16>(n)};
    ScanReceivedBlock(shell.rxCursor);
    at = (at + n) % stream.size();
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

enum SCREENKIND { PIXELS, RECORDER, NOTHING };

// Takes every screen request and does nothing: what is left is the
// emulation's own cost and the message call.
LRESULT NullScreen(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == STM_CARET && wParam == STCARET_GETPOS) return MAKELONG(1, 1);
  if (msg >= STM_CARET && msg <= STM_INVERTLINES) return 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

double Tarvek(const std::string& stream, SCREENKIND kind) {
  if (kind == RECORDER) plat::testing::SetGdiRecorder([](const plat::testing::GdiRecord&) {}, false);
  Screen s;
  double seconds = 0;
  if (MakeScreen(&s)) {
    if (kind == NOTHING) {
      static bool registered = false;
      WNDCLASS wc{};
      wc.lpfnWndProc = NullScreen;
      wc.hInstance = GetProgramInstance();
      wc.lpszClassName = "BenchNullScreen";
      if (!registered) registered = RegisterClass(&wc);
      shell.hwndScreen = emulationHost.screen = CreateWindow("BenchNullScreen", "", WS_CHILD, 0, 0, 1, 1, s.top,
                                                             nullptr, GetProgramInstance(), nullptr);
    }
    Feed(stream, 2'000'000);  // warm up: glyph caches, first flushes
    seconds = Feed(stream, stream.size());
  }
  DestroyWindow(s.top);
  plat::testing::SetGdiRecorder(nullptr);
  return seconds;
}

#if defined(TARVEK_HAVE_VTERM)
double Libvterm(const std::string& stream) {
  VTerm* vt = vterm_new(24, 80);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  auto feed = [&](size_t bytes) {
    for (size_t at = 0; at < bytes; at += kBlock)
      vterm_input_write(vt, stream.data() + at % stream.size(), std::min(kBlock, stream.size() - at % stream.size()));
  };
  feed(2'000'000);
  auto t0 = Clock::now();
  feed(stream.size());
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  vterm_free(vt);
  return seconds;
}
#endif

// Every figure is taken the same way: each measurement feeds a warm-up
// part of the stream first (caches, first flushes), and the paths take
// turns over kRounds rounds, so that they see the same state of the
// machine (its clock rises under load); the median and the range of the
// rounds are shown.
int kRounds = 5;

struct Figures {
  std::vector<double> seconds;
  double median() const {
    std::vector<double> v = seconds;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double fastest() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double slowest() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

struct PATH {
  const char* name;
  double (*seconds)(const std::string& stream);
};

const PATH kPaths[] = {
    {"pixels", [](const std::string& s) { return Tarvek(s, PIXELS); }},
    {"recorder", [](const std::string& s) { return Tarvek(s, RECORDER); }},
    {"alone", [](const std::string& s) { return Tarvek(s, NOTHING); }},
#if defined(TARVEK_HAVE_VTERM)
    {"libvterm", Libvterm},
#endif
};

void Report(const char* label, const std::string& stream) {
  double mb = stream.size() / 1e6;
  Figures figures[std::size(kPaths)];
  for (int round = 0; round < kRounds; ++round)
    for (size_t p = 0; p < std::size(kPaths); ++p)
      if (Wanted(kPaths[p].name)) figures[p].seconds.push_back(kPaths[p].seconds(stream));
  auto of = [&](const char* name) -> const Figures* {
    for (size_t p = 0; p < std::size(kPaths); ++p)
      if (std::strcmp(kPaths[p].name, name) == 0 && !figures[p].seconds.empty()) return &figures[p];
    return nullptr;
  };
  auto rate = [&](const char* name) {
    const Figures* f = of(name);
    return f ? mb / f->median() : 0.0;
  };
  auto line = [&](const char* name, const char* what, const char* note) {
    const Figures* f = of(name);
    if (!f) return;
    std::printf("  %-29s %7.1f MB/s  (range %.1f-%.1f)%s\n", what, mb / f->median(), mb / f->slowest(),
                mb / f->fastest(), note);
  };
  double pixels = rate("pixels"), recorded = rate("recorder");
  std::printf("%s\n", label);
  line("pixels", "Tarvek, pixels drawn", "");
  line("recorder", "Tarvek, recorder, no pixels", "");
  line("alone", "the emulation alone", "   (a screen window that does nothing)");
#if defined(TARVEK_HAVE_VTERM)
  double vterm = rate("libvterm");
  if (vterm <= 0) return;
  line("libvterm", "libvterm, no drawing", "");
  if (recorded > 0) std::printf("  ratio no pixels / libvterm    %7.2f   (goal >= 1.0)\n", recorded / vterm);
  if (pixels > 0) std::printf("  ratio pixels / libvterm       %7.2f\n", pixels / vterm);
#else
  std::printf("  libvterm                      (not built in: define TARVEK_HAVE_VTERM, link -lvterm)\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1) kStreamBytes = static_cast<size_t>(std::atof(argv[1]) * 1e6);
  if (argc > 2) onlyStream = argv[2];
  if (argc > 3) onlyPath = argv[3];
  if (argc > 4) kRounds = std::max(1, std::atoi(argv[4]));
  std::printf("median of %d interleaved rounds per figure (range: slowest-fastest)\n", kRounds);
  std::printf("recognisers: VT100 %d states, VT52 %d states\n", BuildRecogniser(kVt100Rules).states,
              BuildRecogniser(kVt52Rules).states);
  std::string mb = std::to_string(kStreamBytes / 1'000'000) + " MB";
  if (onlyStream == "all") onlyStream.clear();
  if (onlyStream.empty() || onlyStream == "plain") {
    std::string plain = PlainText();
    Report(("(a) " + mb + " of plain 80-column text (goal with pixels >= 20 MB/s)").c_str(), plain);
  }
  bool wantDense = onlyStream.empty() || onlyStream == "dense";
  bool wantColumns = onlyStream.empty() || onlyStream == "columns";
  if (!wantDense && !wantColumns) return 0;
  std::string dense = EscapeDense();
  size_t escapes = 0;
  for (char c : dense) escapes += c == '\033';
  if (wantDense) {
    std::printf("\n");
    Report(("(b) " + mb + " dense with escape sequences (" + std::to_string(escapes * 1000 / dense.size()) +
            " sequences per 1000 bytes)")
               .c_str(),
           dense);
  }
  if (wantColumns) {
    std::printf("\n");
    Report(("(c) " + mb + " as (b), switching between 80 and 132 columns every 64 KB").c_str(),
           ColumnSwitching(dense));
  }
  return 0;
}
