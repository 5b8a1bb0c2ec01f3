#include "bench/e2e/latency.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Where the host notes, for each byte, when it read it and when its answer
// was written (the clock is the machine's, the same in every process): the
// time from the key to the host is the terminal's way in, the time from the
// answer to the pixels its way out.
constexpr const char* kHostLog = "BENCH_E2E_HOST_LOG";
struct HostNote {
  Clock::rep read, written;
};

struct Area {
  int x, y, w, h;
};

// The part of the screen the block lands in: below any menu bar, above the
// parked cursor (a blinking caret must not count as the answer).
constexpr Area kBand{0, 0, 400, 120};

// What is polled while a key is timed: a strip a few pixels wide across the
// block, found by a first key. The X server does nothing else while it
// copies an image out, and the whole band polled without pause would hold
// up the very key and drawing being timed (about half a millisecond a copy
// on a loaded machine, against some microseconds for the strip).
constexpr int kStripW = 8;

struct Band {
  std::string bytes;
  int stride = 0, pixelBytes = 0;  // bytes a row, bytes a pixel
  bool operator==(const Band& o) const { return bytes == o.bytes; }
};

Band grab(Display* d, const Area& a) {
  Band b;
  XImage* img = XGetImage(d, DefaultRootWindow(d), a.x, a.y, a.w, a.h, AllPlanes, ZPixmap);
  if (!img) return b;
  b.bytes.assign(img->data, static_cast<size_t>(img->bytes_per_line) * img->height);
  b.stride = img->bytes_per_line;
  b.pixelBytes = img->bits_per_pixel / 8;
  XDestroyImage(img);
  return b;
}

// Gives the keyboard to the top-level window at the band's middle.
void focusTerminal(Display* d) {
  Window root = DefaultRootWindow(d), child = 0, rootRet;
  int rx, ry, wx, wy;
  unsigned mask;
  XWarpPointer(d, None, root, 0, 0, 0, 0, kBand.w / 2, kBand.h / 2);
  XQueryPointer(d, root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
  if (child) XSetInputFocus(d, child, RevertToParent, CurrentTime);
  XSync(d, False);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void typeKey(Display* d, KeyCode key) {
  XTestFakeKeyEvent(d, key, True, 0);
  XTestFakeKeyEvent(d, key, False, 0);
  XFlush(d);
}

struct Timing {
  double total = -1, in = -1, out = -1;  // milliseconds; -1 unknown
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The host's note of the last byte, if it is one after `since`.
bool lastNote(int log, Clock::time_point since, HostNote* note) {
  off_t end = lseek(log, 0, SEEK_END);
  if (end < static_cast<off_t>(sizeof *note) ||
      pread(log, note, sizeof *note, end - static_cast<off_t>(sizeof *note)) != sizeof *note)
    return false;
  return note->read >= since.time_since_epoch().count();
}

// One key: pressed and released, then `where` polled until it changes.
Timing oneKey(Display* d, KeyCode key, const Area& where, int log) {
  Band before = grab(d, where);
  auto start = Clock::now();
  typeKey(d, key);
  while (grab(d, where) == before) {
    if (Clock::now() - start > std::chrono::seconds(2)) return {};
  }
  auto end = Clock::now();
  Timing t;
  t.total = ms(end - start);
  HostNote note;
  if (log >= 0 && lastNote(log, start, &note)) {
    t.in = ms(Clock::time_point(Clock::duration(note.read)) - start);
    t.out = ms(end - Clock::time_point(Clock::duration(note.written)));
  }
  return t;
}

// A first, untimed key shows where the block is: the strip to poll runs
// down the middle of the pixels it changed in the band. Empty (w == 0) when
// nothing changed.
Area locateBlock(Display* d, KeyCode key) {
  Band before = grab(d, kBand);
  typeKey(d, key);
  usleep(300000);
  Band after = grab(d, kBand);
  int left = kBand.w, right = -1, top = kBand.h, bottom = -1;
  if (before.stride == after.stride && before.bytes.size() == after.bytes.size() && before.pixelBytes > 0) {
    int bpp = before.pixelBytes;
    for (int y = 0; y < kBand.h; ++y)
      for (int x = 0; x < kBand.w; ++x) {
        size_t at = static_cast<size_t>(y) * before.stride + static_cast<size_t>(x) * bpp;
        if (before.bytes.compare(at, bpp, after.bytes, at, bpp) == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return Area{0, 0, 0, 0};
  int w = std::min(kStripW, right - left + 1);
  return Area{kBand.x + (left + right + 1 - w) / 2, kBand.y + top, w, bottom - top + 1};
}

}  // namespace

int echoHostMain() {
  termios t{};
  if (tcgetattr(0, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
  }
  const char park[] = "\033[20;1H";
  if (write(1, "\033[2J", 4) < 0) return 1;
  bool on = false;
  const char* logName = getenv(kHostLog);
  int log = logName ? open(logName, O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
  for (char c; read(0, &c, 1) == 1;) {
    HostNote note{Clock::now().time_since_epoch().count(), 0};
    on = !on;
    std::string out = std::string("\033[2;1H") + (on ? "\033[7m" : "") + "                    \033[m" + park;
    if (write(1, out.data(), out.size()) < 0) return 1;
    note.written = Clock::now().time_since_epoch().count();
    if (log >= 0 && write(log, &note, sizeof note) < 0) log = -1;
  }
  return 0;
}

bool runLatency(const std::string& hostCommand, const Terminal* terminals, int count, int samples) {
  Display* d = XOpenDisplay(nullptr);
  int ev, er, major, minor;
  if (!d || !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
    std::printf("latency: no X server with the test extension\n");
    if (d) XCloseDisplay(d);
    return false;
  }
  KeyCode key = XKeysymToKeycode(d, XStringToKeysym("a"));
  char logName[] = "/tmp/bench_e2e_host_XXXXXX";
  int log = mkostemp(logName, O_CLOEXEC);  // the terminals started need not hold it
  if (log >= 0) setenv(kHostLog, logName, 1);
  std::printf("key to pixels (%d keys a terminal; in: key to host, out: host's answer to pixels)\n", samples);
  for (int i = 0; i < count; ++i) {
    const Terminal& term = terminals[i];
    int pid = term.start(hostCommand);
    if (pid <= 0) continue;
    usleep(1500000);  // up, and the host has cleared the screen
    focusTerminal(d);
    Area strip = locateBlock(d, key);
    std::vector<double> total, in, out;
    for (int k = 0; k < samples && strip.w > 0; ++k) {
      usleep(60000);  // well apart: each key meets an idle terminal
      Timing t = oneKey(d, key, strip, log);
      if (t.total >= 0) total.push_back(t.total);
      if (t.in >= 0) in.push_back(t.in), out.push_back(t.out);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (total.empty()) {
      std::printf("    %-13s no answer on the screen\n", term.name.c_str());
      continue;
    }
    auto [lo, hi] = std::minmax_element(total.begin(), total.end());
    std::printf("    %-13s median %5.2f ms  range %5.2f-%5.2f ms  (%zu of %d keys)", term.name.c_str(),
                median(total), *lo, *hi, total.size(), samples);
    if (!in.empty()) std::printf("  in %4.2f  out %4.2f", median(in), median(out));
    std::printf("\n");
  }
  if (log >= 0) {
    close(log);
    unlink(logName);
    unsetenv(kHostLog);
  }
  XCloseDisplay(d);
  return true;
}

}  // namespace bench
