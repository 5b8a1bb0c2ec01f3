// The message queue: sent and posted messages, the order in which the queue
// hands them out (posted, then WM_PAINT, then WM_TIMER), the idle wait, and
// the modal loop of dialogs and message boxes.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/input.h"
#include "core/keyboard.h"
#include "core/modal.h"
#include "core/window.h"
#include "plat/testing.h"

namespace plat {
namespace {

std::deque<MSG> posted;
bool quitPending = false;
int quitCode = 0;
DWORD serial = 0;
unsigned long lastIdleActivity = ~0ul;
std::chrono::steady_clock::time_point lastNativePass;
bool waiting = false;  // inside the idle wait: a post must wake the loop
// The paint changes counted when a search found no window to paint.
unsigned long nothingToPaintAt = ~0ul;

void wakeIfWaiting() {
  if (waiting) loop::wake();
}

// Characters that TranslateMessage will make of queued key messages, by
// the message's serial (its `time` field).
std::map<DWORD, int>& keyChars() {
  static std::map<DWORD, int> m;
  return m;
}

// The keyboard state each queued key message was made in. When the program
// takes a key message from the queue, that state becomes what GetKeyState
// reports, so that keys typed in a burst keep their own Shift and Ctrl.
std::map<DWORD, unsigned>& keyStates() {
  static std::map<DWORD, unsigned> m;
  return m;
}

bool isKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

// What the keyboard (its keys, and the characters an input method made of
// them) and the mouse put in the queue, as against the characters that
// TranslateMessage makes.
bool isDeviceInput(const MSG& m) {
  return keyStates().count(m.time) || (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL);
}

bool matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool inRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// Native events are taken at least every millisecond, so that a busy
// program still sees keys and the screen, and whenever the loop waits. (A
// pass of its own each time the queue runs dry would be one more trip
// through the native loop between every serial read and its answer.)
void pumpNative() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastNativePass < std::chrono::milliseconds(1)) return;
  lastNativePass = now;
  loop::processEvents(false);
}

Window* findPaint(Window* w, HWND filter) {
  // The update region first: it is almost always empty, and visibility
  // walks the parents. A frame-painted window is painted by the frame.
  if (!w->update.empty() && !w->destroying && w->redraw && !paintsByFrame(w) && reallyVisible(w) &&
      (!filter || w->handle == filter))
    return w;
  for (Window* c : w->children)
    if (Window* p = findPaint(c, filter)) return p;
  return nullptr;
}

bool takeFromQueue(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!matches(*it, filter, lo, hi)) continue;
    *msg = *it;
    if (remove) {
      posted.erase(it);
      if (isKeyMessage(msg->message)) {
        auto k = keyStates().find(msg->time);
        if (k != keyStates().end()) {
          keyboard::useSnapshot(k->second);
          keyStates().erase(k);
        }
      }
    }
    return true;
  }
  if (quitPending && inRange(WM_QUIT, lo, hi)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, ++serial, {0, 0}};
    if (remove) quitPending = false;
    return true;
  }
  if (inRange(WM_PAINT, lo, hi) && paintChanges != nothingToPaintAt) {
    for (Window* t : topLevelWindows())
      if (Window* p = findPaint(t, filter)) {
        *msg = MSG{p->handle, WM_PAINT, 0, 0, ++serial, {0, 0}};
        return true;  // WM_PAINT stays until the window is validated
      }
    // Only a search of all windows shows that none has anything to paint.
    if (!filter) nothingToPaintAt = paintChanges;
  }
  if (inRange(WM_TIMER, lo, hi)) {
    MSG t;
    if (core::takeExpiredTimer(filter, &t)) {
      t.time = ++serial;
      *msg = t;
      return true;
    }
  }
  return false;
}

}  // namespace

void postNativeKey(Window* target, UINT message, WPARAM vk, LPARAM lParam, int ch) {
  MSG m{target->handle, message, vk, lParam, ++serial, {0, 0}};
  if (ch >= 0) keyChars()[m.time] = ch;
  keyStates()[m.time] = keyboard::snapshot();
  posted.push_back(m);
}

// A move waiting in the queue is replaced by the next one of its window, so
// that a slow program never works through a backlog of old positions.
void postNativeMouse(Window* target, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().message == WM_MOUSEMOVE &&
      posted.back().hwnd == target->handle) {
    posted.back().wParam = wParam;
    posted.back().lParam = lParam;
    return;
  }
  posted.push_back(MSG{target->handle, message, wParam, lParam, ++serial, {0, 0}});
}

void runModalLoop(const std::function<bool()>& done, HWND dialog) {
  while (!done()) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace plat

using namespace plat;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (Window* t : topLevelWindows()) {
      HWND h = t->handle;
      if (Window* w = fromHandle(h)) w->proc(h, msg, wParam, lParam);
    }
    return 0;
  }
  Window* w = fromHandle(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (Window* t : topLevelWindows()) posted.push_back(MSG{t->handle, msg, wParam, lParam, ++serial, {0, 0}});
    wakeIfWaiting();
    return TRUE;
  }
  if (hwnd && !fromHandle(hwnd)) return FALSE;
  posted.push_back(MSG{hwnd, msg, wParam, lParam, ++serial, {0, 0}});
  wakeIfWaiting();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  quitPending = true;
  quitCode = exitCode;
  wakeIfWaiting();
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
  bool rm = (remove & PM_REMOVE) != 0;
  pumpNative();
  if (takeFromQueue(msg, hwnd, lo, hi, rm)) return TRUE;
  core::showPendingNotices();
  if (takeFromQueue(msg, hwnd, lo, hi, rm)) return TRUE;
  // Nothing to hand out. Wait only when nothing happened since the last
  // empty answer: a polling program then sleeps until a key, a timer,
  // serial data or room in a transmit queue wakes the loop.
  unsigned long now = loop::activityCount();
  if (now == lastIdleActivity) {
    backend::flushStores();
    waiting = true;
    loop::processEvents(true);
    waiting = false;
    lastNativePass = std::chrono::steady_clock::now();
    // What woke the wait may have come with more (serial data read by a
    // watch while a timer fired): the next empty answer must not wait on
    // the strength of this one, or that data would sit unseen until the
    // next wake-up.
    if (takeFromQueue(msg, hwnd, lo, hi, rm)) return TRUE;
  }
  lastIdleActivity = loop::activityCount();
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  while (!PeekMessage(msg, hwnd, lo, hi, PM_REMOVE)) {
  }
  return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  auto it = keyChars().find(msg->time);
  if (it == keyChars().end()) return FALSE;
  int ch = it->second;
  keyChars().erase(it);
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  if (!fromHandle(msg->hwnd)) return FALSE;
  // The character comes before any key or mouse event that followed its
  // key: typed ahead, "a" then Up must reach the program in that order.
  auto at = std::find_if(posted.begin(), posted.end(), [](const MSG& m) { return isDeviceInput(m); });
  posted.insert(at, MSG{msg->hwnd, charMsg, static_cast<WPARAM>(ch & 0xFF), msg->lParam, ++serial, {0, 0}});
  wakeIfWaiting();
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A key message that was never translated leaves nothing behind.
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_KEYUP)
    keyChars().erase(msg->time);
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool plat::testing::RunLoopUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int guard = loop::addTimer(ms, [] {});
  bool timedOut = false;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) {
      timedOut = true;
      break;
    }
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  loop::cancelTimer(guard);
  (void)timedOut;
  return done();
}
