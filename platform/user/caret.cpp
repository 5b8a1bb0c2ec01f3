// The caret: one per program, owned by one window, shown and hidden with
// a count, blinking at the desktop's rate.
#include "core/caret.h"

#include <time.h>

#include <chrono>

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/input.h"
#include "plat/testing.h"

namespace plat {
namespace {

CaretState caret;

// One blink timer at a time. Hiding and showing the caret around every
// drawing operation must cost next to nothing, so they do not touch the
// timer: a show only restarts the blink phase, and the timer looks at the
// phase when it fires. The phase is timed with the kernel's coarse clock
// (a few milliseconds of resolution, against a period of hundreds), which
// is read from memory without asking the hardware: a show costs a few
// nanoseconds.
struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<CoarseClock>;
  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
  }
};
using Clock = CoarseClock;
constexpr auto kClockResolution = std::chrono::milliseconds(5);
int blinkTimer = 0;
Clock::time_point phaseStart;

void changed(Window* w) {
  if (w && fromHandle(w->handle)) backend::caretChanged(w);
}
// The owner lives as long as it owns the caret (its destruction takes the
// caret with it), so the hot paths need not look it up.
void ownerChanged() { backend::caretChanged(caret.owner); }

void tick();

void scheduleTick(std::chrono::milliseconds wait) {
  if (blinkTimer) return;
  blinkTimer = loop::addTimer(static_cast<int>(wait.count()), tick);
}

void tick() {
  blinkTimer = 0;
  UINT t = backend::caretBlinkTime();
  if (t == 0 || !caret.owner || caret.hideCount != 0) return;  // stopped: the next show restarts it
  auto period = std::chrono::milliseconds(t);
  auto due = phaseStart + period;
  auto now = Clock::now();
  if (due - now > kClockResolution) {  // restarted since: wait out the new phase
    scheduleTick(std::chrono::ceil<std::chrono::milliseconds>(due - now));
    return;
  }
  caret.blinkOn = !caret.blinkOn;
  phaseStart = now;
  changed(caret.owner);
  scheduleTick(period);
}

// Shows the caret solid at once and restarts the blink, as after a move.
void restartBlink() {
  if (!caret.blinkOn) {
    caret.blinkOn = true;
    ownerChanged();
  }
  phaseStart = Clock::now();
  if (blinkTimer) return;  // the running timer sees the new phase
  UINT t = backend::caretBlinkTime();
  if (t) scheduleTick(std::chrono::milliseconds(t));
}

void stopBlink() {
  if (blinkTimer) loop::cancelTimer(blinkTimer);
  blinkTimer = 0;
}

}  // namespace

const CaretState& caretState() { return caret; }

void core::caretGone(Window* w) {
  if (caret.owner == w) {
    stopBlink();
    caret = CaretState{};
  }
}

}  // namespace plat

using namespace plat;

BOOL CreateCaret(HWND hwnd, void*, int width, int height) {
  Window* w = fromHandle(hwnd);
  if (!w) return FALSE;
  DestroyCaret();
  caret.owner = w;
  caret.width = width > 0 ? width : 1;
  caret.height = height != 0 ? height : 1;
  caret.x = caret.y = 0;
  caret.hideCount = 1;
  caret.blinkOn = false;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!caret.owner) return FALSE;
  Window* w = caret.owner;
  stopBlink();
  caret = CaretState{};
  changed(w);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!caret.owner) return FALSE;
  if (x == caret.x && y == caret.y) return TRUE;
  bool drawn = caret.drawn();
  caret.x = x;
  caret.y = y;
  if (caret.hideCount == 0) {
    if (drawn) ownerChanged();  // the old place and the new one
    restartBlink();
  }
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt) return FALSE;
  pt->x = caret.x;
  pt->y = caret.y;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!caret.owner || (hwnd && caret.owner->handle != hwnd)) return FALSE;
  if (++caret.hideCount == 1 && caret.blinkOn) ownerChanged();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!caret.owner || (hwnd && caret.owner->handle != hwnd)) return FALSE;
  if (caret.hideCount == 0) return TRUE;
  if (--caret.hideCount == 0) restartBlink();
  return TRUE;
}

BOOL plat::testing::GetCaretRect(RECT* rc) {
  if (!caret.owner || !rc) return FALSE;
  *rc = caret.rect();
  return TRUE;
}

bool plat::testing::IsCaretShown() { return caret.owner && caret.hideCount == 0; }
