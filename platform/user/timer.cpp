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
  HWND hwnd;
  UINT id;
  UINT period;
  TIMERPROC proc;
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

void arm(std::pair<HWND, UINT> key) {
  Timer& t = timers()[key];
  auto now = Clock::now();
  while (t.due <= now) t.due += std::chrono::milliseconds(t.period ? t.period : 1);
  int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count());
  t.native = loop::addTimer(ms, [key] {
    auto it = timers().find(key);
    if (it == timers().end()) return;
    if (!it->second.pending) it->second.order = ++expiries;
    it->second.pending = true;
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
  Timer t{hwnd, id, elapseMs, proc};
  t.due = std::chrono::steady_clock::now();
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
