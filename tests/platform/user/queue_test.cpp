// The message queue: what comes out in which order, re-entrant sends, the
// modal loop that dispatches while the program's pump is stopped, WM_QUIT.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "platform/core/eventloop.h"

namespace {

std::vector<std::string> seen;

LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USER + 1: seen.push_back("posted" + std::to_string(wParam)); return 0;
    case WM_USER + 2:
      seen.push_back("send" + std::to_string(wParam));
      if (wParam > 0) SendMessage(hwnd, WM_USER + 2, wParam - 1, 0);  // re-entry
      return static_cast<LRESULT>(wParam * 10);
    case WM_PAINT: {
      seen.push_back("paint");
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER: seen.push_back("timer"); KillTimer(hwnd, wParam); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = "QueueTest";
    registered = RegisterClass(&wc);
  }
  HWND h = CreateWindow("QueueTest", "queue", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                        nullptr, GetProgramInstance(), nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

// Dispatches whatever is waiting (an idle queue would otherwise wait).
void Drain() { plat::testing::RunLoopUntil([] { return false; }, 20); }

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeWindow();
    Drain();
    seen.clear();
  }
  void TearDown() override { DestroyWindow(hwnd); Drain(); }
  HWND hwnd;
};

TEST_F(QueueTest, PostedComeFirstThenPaintThenTimer) {
  // An invalid window, a timer that expires while nobody looks, and two
  // posted messages: all four wait at the same time.
  InvalidateRect(hwnd, nullptr, FALSE);
  SetTimer(hwnd, 9, 1, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  PostMessage(hwnd, WM_USER + 1, 1, 0);
  PostMessage(hwnd, WM_USER + 1, 2, 0);
  MSG m;
  for (int i = 0; i < 100 && seen.size() < 4; ++i)
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(seen, (std::vector<std::string>{"posted1", "posted2", "paint", "timer"}));
}

TEST_F(QueueTest, SendMessageIsSynchronousAndReentrant) {
  LRESULT r = SendMessage(hwnd, WM_USER + 2, 2, 0);
  EXPECT_EQ(r, 20);
  EXPECT_EQ(seen, (std::vector<std::string>{"send2", "send1", "send0"}));
}

TEST_F(QueueTest, QuitEndsTheLoopWithItsCode) {
  PostMessage(hwnd, WM_USER + 1, 5, 0);
  PostQuitMessage(42);
  MSG m;
  int code = -1;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  code = static_cast<int>(m.wParam);
  EXPECT_EQ(code, 42);
  EXPECT_EQ(seen, (std::vector<std::string>{"posted5"}));  // posted messages before the quit
}

TEST_F(QueueTest, MessageBoxDispatchesPostedMessagesAndTimers) {
  int postedSeen = 0, timerSeen = 0;
  plat::testing::SetMessageBoxHook(nullptr);
  // From inside the box's loop: a posted message and a timer must arrive.
  SetTimer(hwnd, 11, 10, nullptr);
  PostMessage(hwnd, WM_USER + 1, 3, 0);
  UINT endTimer = SetTimer(nullptr, 0, 120, [](HWND, UINT, UINT, DWORD) {
    // Press the default button of whatever box is up.
    HWND box = GetActiveWindow();
    if (box) PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  // The box's own loop runs; the caller (the program's pump) is blocked in it.
  int r = MessageBox(hwnd, "text", "caption", MB_OK);
  KillTimer(nullptr, endTimer);
  for (auto& s : seen) {
    if (s == "posted3") ++postedSeen;
    if (s == "timer") ++timerSeen;
  }
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(postedSeen, 1);
  EXPECT_EQ(timerSeen, 1);
}

}  // namespace

namespace {

// Serial data that a watch took in while the same wake-up delivered a
// message: the program sees the data only on an empty answer, so the next
// empty PeekMessage must answer at once instead of waiting.
TEST_F(QueueTest, DataThatCameWithAWakingMessageIsNotWaitedOn) {
  HWND target = hwnd;
  plat::loop::addTimer(50, [target] {
    plat::loop::noteActivity();  // as a serial watch does when bytes arrive
    PostMessage(target, WM_USER + 1, 1, 0);
  });
  // Should the queue wait after all, this wakes it with a message of its own.
  int guard = plat::loop::addTimer(2000, [target] { PostMessage(target, WM_USER + 1, 2, 0); });
  MSG msg;
  while (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }  // the empty answers end in a wait that the first timer ends
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "waited although data had come";
  plat::loop::cancelTimer(guard);
}

// A timer set again, or killed and set again, runs out at its new time
// only: neither earlier (when it was due before) nor later (when it is due
// sooner now); a killed timer never runs out.
TEST_F(QueueTest, ATimerSetAgainRunsOutAtItsNewTimeOnly) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  struct Case {
    const char* what;
    UINT first;  // set first, for this long
    bool kill;   // killed after 20 ms
    UINT again;  // then set again for this long (0: not)
    long atLeast, below;
  } cases[] = {
      {"set again for later", 60, false, 200, 195, 1500},
      {"killed, set again for later", 60, true, 200, 195, 1500},
      {"set again for sooner", 400, false, 40, 35, 300},
      {"killed", 60, true, 0, 0, 0},
  };
  UINT id = 20;  // a timer of its own for each case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    ++id;
    SetTimer(hwnd, id, c.first, nullptr);
    plat::testing::RunLoopUntil([] { return false; }, 20);
    if (c.kill) {
      EXPECT_TRUE(KillTimer(hwnd, id));
    }
    auto set = Clock::now();
    if (c.again) SetTimer(hwnd, id, c.again, nullptr);
    bool ran = plat::testing::RunLoopUntil([] { return !seen.empty(); }, c.again ? 2000 : 300);
    long after = ms(Clock::now() - set);
    if (!c.again) {
      EXPECT_FALSE(ran) << "a killed timer ran out";
      continue;
    }
    ASSERT_TRUE(ran);
    EXPECT_GE(after, c.atLeast);
    EXPECT_LT(after, c.below);
  }
}

}  // namespace
