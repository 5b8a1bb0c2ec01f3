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
  bool pending = false;
  int native = 0;
  Clock::time_point due;
  unsigned long order = 0;  // expiry order, for fairness between timers
};

std::map<std::pair<HWND, UINT>, Timer>& timers() {
  static std::map<std::pair<HWND, UINT>, Timer> t;
  return t;
}
unsigned long expiries = 0;
UINT nextFreeId = 0x7F00;

// Waits for the timer's next due time; an expiry marks it pending and moves
// the due time on by whole periods (missed periods are not made up).
void arm(std::pair<HWND, UINT> key) {
  Timer& t = timers()[key];
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(t.due - Clock::now()).count();
  t.native = loop::addTimer(wait > 0 ? static_cast<int>(wait) : 0, [key] {
    auto it = timers().find(key);
    if (it == timers().end()) return;
    Timer& tm = it->second;
    auto now = Clock::now();
    if (now >= tm.due) {
      if (!tm.pending) tm.order = ++expiries;
      tm.pending = true;
      auto period = std::chrono::milliseconds(tm.period ? tm.period : 1);
      while (tm.due <= now) tm.due += period;
    }
    arm(key);
  });
}

}  // namespace

bool core::takeExpiredTimer(HWND filter, MSG* msg) {
  Timer* best = nullptr;
  for (auto& [key, t] : timers())
    if (t.pending && (!filter || t.hwnd == filter) && (!best || t.order < best->order)) best = &t;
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

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !fromHandle(hwnd)) return 0;
  if (!hwnd) id = nextFreeId++;
  auto key = std::make_pair(hwnd, id);
  auto it = timers().find(key);
  if (it != timers().end()) loop::cancelTimer(it->second.native);
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.period = elapseMs;
  t.proc = proc;
  t.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapseMs ? elapseMs : 1);
  timers()[key] = t;
  arm(key);
  return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto it = timers().find(std::make_pair(hwnd, id));
  if (it == timers().end()) return FALSE;
  loop::cancelTimer(it->second.native);
  timers().erase(it);
  return TRUE;
}
