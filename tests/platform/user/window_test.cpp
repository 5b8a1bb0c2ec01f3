// Windows, focus, timers, carets, menus and accelerators, as the program
// relies on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/resources.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace {

// Drives real windows and checks what reaches their procedure, which turns selected messages into
// strings in this one shared log. The suite registers the menu, the accelerators and the window
// class once; each test then gets a new window, runs the loop until the messages of its creation
// have come through, and clears the log. Tests send keys or commands, dispatch what is waiting,
// and compare the log or query the window directly. The log is global, so loops over several cases
// clear it before each one.
std::vector<std::string> log;

LRESULT LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Breaks instead of returning, so that DefWindowProc still gets the message and destroys the
    // window.
    case WM_CLOSE: log.push_back("close"); break;
    case WM_SETFOCUS: log.push_back("setfocus"); return 0;
    case WM_KILLFOCUS: log.push_back("killfocus"); return 0;
    // The second number is the high word of lParam, which is 1 when the command comes from an
    // accelerator.
    case WM_COMMAND: log.push_back("command " + std::to_string(wParam) + " " + std::to_string(HIWORD(lParam))); return 0;
    case WM_CHAR: log.push_back("char " + std::to_string(wParam)); return 0;
    case WM_SIZE: log.push_back("size " + std::to_string(wParam)); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The tree is stored flat: the items after an MF_POPUP entry belong to it until one carries
// MF_END. So File holds 123, the separator and 100; Edit, marked MF_END itself, is the last entry
// of the bar and holds only 125.
const MenuTemplateItem kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 123, "&Log session..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 100, "A&bout..."},
    {MF_POPUP | MF_END, 0, "&Edit"},
    {MF_END | MF_GRAYED, 125, "&Paste"},
};
// The counts here and in the tables below are written by hand and must follow the array lengths.
const MenuResource kMenus[] = {{"TESTMENU", kMenu, 6}};
const ACCEL kAccel[] = {{FVIRTKEY, VK_UP, 200}, {FVIRTKEY | FSHIFT, VK_UP, 220},
                        {FVIRTKEY | FCONTROL | FSHIFT, VK_F1, 360}};
const AcceleratorResource kAccels[] = {{"TESTMENU", kAccel, 3}};
const ResourceTable kResources = {kMenus, 1, kAccels, 1, nullptr, 0, nullptr, 0, nullptr, 0};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterResources(GetProgramInstance(), &kResources);
    WNDCLASS wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "LogWindow";
    wc.lpszMenuName = "TESTMENU";
    RegisterClass(&wc);
  }
  void SetUp() override {
    hwnd = CreateWindow("LogWindow", "Log", WS_OVERLAPPEDWINDOW | WS_HSCROLL, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                        GetProgramInstance(), nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Messages from creating and showing the window must arrive before the log is cleared, or they
    // would turn up in the test's own results.
    Pump();
    log.clear();
  }
  void TearDown() override {
    // A test may already have closed its window.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  void Pump(int ms = 30) {
    // The condition is never true, so the loop dispatches for the full time given.
    plat::testing::RunLoopUntil([] { return false; }, ms);
  }
  HWND hwnd;
};

TEST_F(WindowTest, SysCommandCloseLeadsToCloseAndDestroy) {
  // No pumping is needed: the send returns only after the default handling has led to WM_CLOSE and
  // on to the destruction.
  SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "close");
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, ShownWindowHasTheFocusAndReportsItsSize) {
  EXPECT_EQ(GetFocus(), hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  EXPECT_GT(rc.right, 100);
  EXPECT_GT(rc.bottom, 100);
}

TEST_F(WindowTest, AcceleratorsMatchModifiersExactly) {
  HACCEL acc = LoadAccelerators(GetProgramInstance(), "TESTMENU");
  ASSERT_NE(acc, nullptr);
  struct Case { int vk; bool shift, ctrl; std::string expect; };
  const Case cases[] = {
      {VK_UP, false, false, "command 200 1"},
      {VK_UP, true, false, "command 220 1"},
      {VK_F1, true, true, "command 360 1"},
      {VK_UP, false, true, ""},  // no entry for Ctrl+Up in this table
  };
  for (const Case& c : cases) {
    log.clear();
    plat::testing::SendKey(hwnd, c.vk, c.shift, c.ctrl);
    MSG m;
    // A message that TranslateAccelerator takes has already become a command and must not be
    // dispatched as a key as well.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAccelerator(hwnd, acc, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    // Keys can log other entries too, so only the commands are compared.
    std::vector<std::string> commands;
    for (auto& s : log)
      if (s.rfind("command", 0) == 0) commands.push_back(s);
    EXPECT_EQ(commands, c.expect.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expect})
        << "vk " << c.vk;
  }
}

TEST_F(WindowTest, TypedKeysBecomeWindowsCharacters) {
  // A ch of -1 means that no character may arrive, as for Delete. Ctrl+A gives 1 because control
  // characters count from 'A' (65 - 64).
  struct Case { int vk; bool shift, ctrl; int ch; };
  const Case cases[] = {
      {'A', false, false, 'a'}, {'A', true, false, 'A'}, {'A', false, true, 1},
      {VK_BACK, false, false, 8}, {VK_BACK, false, true, 127}, {VK_RETURN, false, false, 13},
      {VK_TAB, true, false, 9}, {VK_DELETE, false, false, -1}, {VK_NUMPAD0 + 5, false, false, '5'},
  };
  for (const Case& c : cases) {
    log.clear();
    plat::testing::SendKey(hwnd, c.vk, c.shift, c.ctrl);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    std::vector<std::string> chars;
    for (auto& s : log)
      if (s.rfind("char", 0) == 0) chars.push_back(s);
    EXPECT_EQ(chars, c.ch < 0 ? std::vector<std::string>{} : std::vector<std::string>{"char " + std::to_string(c.ch)})
        << "vk " << c.vk;
  }
  // The low bit is the toggle state; Num Lock counts as on, which fits the keypad 5 typing '5'
  // above.
  EXPECT_TRUE(GetKeyState(VK_NUMLOCK) & 1);
}

TEST_F(WindowTest, MenusChangeItemByItem) {
  HMENU bar = GetMenu(hwnd);
  ASSERT_NE(bar, nullptr);
  // Item 125 sits inside the Edit popup, yet a search by command from the bar finds it.
  EXPECT_EQ(GetMenuState(bar, 125, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EnableMenuItem(bar, 125, MF_ENABLED);
  EXPECT_EQ(GetMenuState(bar, 125, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // This changes the identifier as well as the text, so the item must be looked up as 124 from
  // here on.
  ModifyMenu(bar, 123, MF_BYCOMMAND, 124, "Close &log file");
  char text[40];
  GetMenuString(bar, 124, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Close &log file");
  HMENU pop = CreatePopupMenu();
  AppendMenu(pop, MF_STRING, 10000, "&Receive");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(pop), "&Kermit");
  DrawMenuBar(hwnd);
  // File and Edit were there before, so the new popup is third, at position 2.
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 2), 0), 10000u);
}

int timerCalls = 0;
void CALLBACK_Timer(HWND, UINT, UINT, DWORD) { ++timerCalls; }

TEST_F(WindowTest, TimersWithAProcedureCallItAndDoNotPileUp) {
  timerCalls = 0;
  SetTimer(hwnd, 10200, 20, CALLBACK_Timer);
  Pump(130);
  KillTimer(hwnd, 10200);
  // At 20 ms a tick, 130 ms has room for six calls; the bounds leave some slack for scheduling.
  EXPECT_GE(timerCalls, 4);
  EXPECT_LE(timerCalls, 7);
  int before = timerCalls;
  // Three more periods pass after the timer was killed, and the count must not move.
  Pump(60);
  EXPECT_EQ(timerCalls, before);
}

TEST_F(WindowTest, CaretCountsHidesAndGrowsUpward) {
  // The negative height makes the position the bottom edge: with y = 30 and height -15 the caret
  // spans 15 to 30. A new caret starts hidden once, so the calls below take the hide count through
  // 0, 1, 2 and back to 1.
  ASSERT_TRUE(CreateCaret(hwnd, nullptr, 8, -15));
  SetCaretPos(16, 30);
  ShowCaret(hwnd);
  HideCaret(hwnd);
  HideCaret(hwnd);
  ShowCaret(hwnd);
  RECT rc;
  ASSERT_TRUE(plat::testing::GetCaretRect(&rc));
  EXPECT_FALSE(plat::testing::IsCaretShown());  // two hides, one show
  ShowCaret(hwnd);
  EXPECT_TRUE(plat::testing::IsCaretShown());
  EXPECT_EQ(rc.left, 16);
  EXPECT_EQ(rc.top, 15);
  EXPECT_EQ(rc.bottom, 30);
  DestroyCaret();
  EXPECT_FALSE(plat::testing::GetCaretRect(&rc));
}

BOOL CountChild(HWND, LPARAM counter) {
  // The parameter carries the address of the caller's counter; returning TRUE keeps the
  // enumeration going.
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

TEST_F(WindowTest, EnumChildWindowsVisitsEveryDescendant) {
  HWND frame = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, hwnd, CHILD_ID(0),
                            GetProgramInstance(), nullptr);
  // Its parent is frame, not hwnd, so a count of 2 shows that grandchildren are visited and hwnd
  // itself is not.
  CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, frame, CHILD_ID(1),
               GetProgramInstance(), nullptr);
  int n = 0;
  EnumChildWindows(hwnd, CountChild, reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(n, 2);
}

TEST_F(WindowTest, AnEmptyRangeHidesTheScrollBarAndGrowsTheClientArea) {
  RECT before, during, after;
  GetClientRect(hwnd, &before);
  // The window has WS_HSCROLL from the start, but the bar takes height from the client area only
  // while the range is not empty.
  SetScrollRange(hwnd, SB_HORZ, 0, 5, TRUE);
  SetScrollPos(hwnd, SB_HORZ, 9, TRUE);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 5);  // kept within the range
  GetClientRect(hwnd, &during);
  SetScrollRange(hwnd, SB_HORZ, 0, 0, TRUE);
  GetClientRect(hwnd, &after);
  EXPECT_LT(during.bottom, before.bottom);
  EXPECT_EQ(after.bottom, before.bottom);
}

}  // namespace
