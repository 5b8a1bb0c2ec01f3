// Timers. Each timer is a precise native timer that re-arms itself on a
// fixed schedule; an expiry only marks the timer pending, and the queue
// hands out one WM_TIMER per pending timer when nothing else is waiting.
#include <chrono>
#include <map>

#include "core/eventloop.h"
#include "core/input.h"
#include "core/window.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT period = 0;
  TIMERPROC proc = nullptr;
  bool live = true;  // false: killed, its native timer still to run out
  bool pending = false;
  int native = 0;
  Clock::time_point due;        // the next expiry
  Clock::time_point nativeDue;  // when the native timer runs out
  unsigned long order = 0;      // expiry order, for fairness between timers
};

std::map<std::pair<HWND, UINT>, Timer>& timers() {
  static std::map<std::pair<HWND, UINT>, Timer> t;
  return t;
}
unsigned long expiries = 0;
UINT nextFreeId = 0x7F00;

void arm(std::pair<HWND, UINT> key, Timer& t);

// The native timer ran out: an expiry marks the timer pending and moves the
// due time on by whole periods (missed periods are not made up). A timer
// set again for later since, or killed, is only waited for again or let go.
void nativeExpired(std::pair<HWND, UINT> key) {
  auto it = timers().find(key);
  if (it == timers().end()) return;
  Timer& tm = it->second;
  tm.native = 0;
  if (!tm.live) {
    timers().erase(it);
    return;
  }
  auto now = Clock::now();
  if (now >= tm.due) {
    if (!tm.pending) tm.order = ++expiries;
    tm.pending = true;
    auto period = std::chrono::milliseconds(tm.period ? tm.period : 1);
    while (tm.due <= now) tm.due += period;
  }
  arm(key, tm);
}

// Waits for the timer's due time.
void arm(std::pair<HWND, UINT> key, Timer& t) {
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(t.due - Clock::now()).count();
  t.nativeDue = t.due;
  t.native = loop::addTimer(wait > 0 ? static_cast<int>(wait) : 0, [key] { nativeExpired(key); });
}

}  // namespace

bool core::takeExpiredTimer(HWND filter, MSG* msg) {
  Timer* best = nullptr;
  for (auto& [key, t] : timers())
    if (t.live && t.pending && (!filter || t.hwnd == filter) && (!best || t.order < best->order)) best = &t;
  if (!best) return false;
  best->pending = false;
  *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), 0, {0, 0}};
  return true;
}

void core::timersGone(Window* w) {
  for (auto it = timers().begin(); it != timers().end();) {
    if (it->first.first == w->handle) {
      loop::cancelTimer(it->second.native);
      it = timers().erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace plat

using namespace plat;

// A program that restarts a timer with every packet it receives sets it
// again long before it runs out: the native timer that is armed already is
// kept when it runs out no later than the new due time (it is then waited
// for again), and a killed timer's is kept until it runs out, for the next
// SetTimer of the same timer. Native timers cost an allocation and a
// registration each.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !fromHandle(hwnd)) return 0;
  if (!hwnd) id = nextFreeId++;
  auto key = std::make_pair(hwnd, id);
  auto due = Clock::now() + std::chrono::milliseconds(elapseMs ? elapseMs : 1);
  Timer& t = timers()[key];
  bool keepNative = t.native && t.nativeDue <= due;
  if (t.native && !keepNative) {
    loop::cancelTimer(t.native);
    t.native = 0;
  }
  t.hwnd = hwnd;
  t.id = id;
  t.period = elapseMs;
  t.proc = proc;
  t.live = true;
  t.pending = false;
  t.due = due;
  if (!keepNative) arm(key, t);
  return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto it = timers().find(std::make_pair(hwnd, id));
  if (it == timers().end() || !it->second.live) return FALSE;
  Timer& t = it->second;
  t.live = false;
  t.pending = false;
  // A timer without a window gets a new id each time: nothing to keep.
  if (t.native && !hwnd) {
    loop::cancelTimer(t.native);
    t.native = 0;
  }
  if (!t.native) timers().erase(it);
  return TRUE;
}
