// The window side: the frame that shows whole cells, the view that follows
// the cursor and the scroll bar, the modes, and the caret.
#include <cstring>

#include "screen_fixture.h"

namespace screentest {
namespace {

// Where a child window stands in its parent's client area.
POINT PositionIn(HWND child, HWND parent) {
  // The result is negative when the child starts left of or above the parent's client area, which
  // is how a scrolled view shows up.
  RECT c, p;
  GetWindowRect(child, &c);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  (void)p;
  return POINT{c.left - origin.x, c.top - origin.y};
}

// Cells are 8 by 15 pixels, so 24 rows by 80 columns take 640 by 360. The frame rounds down to
// whole cells but never below one. The hidden counts come from the size asked for: at 640x160 the
// missing 200 pixels hold 13 whole rows, although the 150 pixel frame shows 10 of the 24. At width
// 630 only 78 whole columns fit, so 2 are hidden.
TEST_F(ScreenTest, ResizeGivesAFrameOfWholeCellsAndTheHiddenCounts) {
  struct Case {
    int width, height;
    int cxFrame, cyFrame;
    int hiddenCols, hiddenRows;
  } cases[] = {
      {640, 360, 640, 360, 0, 0},
      {2000, 2000, 640, 360, 0, 0},
      {630, 360, 624, 360, 2, 0},  // 10 pixels too narrow: 78 cells
      {640, 150, 640, 150, 0, 14},
      {640, 160, 640, 150, 0, 13},
      {3, 3, 8, 15, 80, 23},  // smaller than a cell: still one cell
      {0, 0, 8, 15, 80, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The result packs the hidden columns in the low word and the hidden rows in the high word.
    LRESULT hidden = Resize(c.width, c.height);
    EXPECT_EQ(LOWORD(hidden), c.hiddenCols);
    EXPECT_EQ(HIWORD(hidden), c.hiddenRows);
    EXPECT_EQ(info.cxFrame, c.cxFrame);
    EXPECT_EQ(info.cyFrame, c.cyFrame);
    RECT frame, screen;
    GetClientRect(info.hwndFrame, &frame);
    GetClientRect(hwnd, &screen);
    EXPECT_EQ(R(frame), (Rect{0, 0, c.cxFrame, c.cyFrame}));
    EXPECT_EQ(R(screen), (Rect{0, 0, 640, 360}));  // always the whole screen
  }
}

// yView is the top of the screen window relative to the frame, zero or negative. With ten rows
// visible, moving to row 16 must bring its bottom edge at 16 * 15 = 240 up to 150, which gives
// -90. Moving back to row 3 only has to bring its top edge at 30 to the frame's top, which gives
// -30. A row already in view moves nothing.
TEST_F(ScreenTest, TheViewFollowsTheCursorRow) {
  struct Case {
    std::vector<Step> steps;
    int yView;
  } cases[] = {
      {{Goto(16, 1)}, -90},                // rows 6..15 visible
      {{Goto(16, 1), Goto(3, 1)}, -30},    // rows 2..11
      {{Goto(8, 1)}, 0},                   // already visible
      {{Goto(16, 1), Cmd(STCMD_UP, 3)}, -90},
      {{Goto(24, 1), Cmd(STCMD_NEWLINE, 1)}, -210},
      {{Goto(16, 1), Cmd(STCMD_REVINDEX, 0), Cmd(STCMD_HOME, 0)}, 0},
  };
  for (const Case& c : cases) {
    // A new screen puts the cursor and the view back at the origin, so no case starts from the
    // view another one left.
    Make(24, 80);
    Resize(640, 150);
    Run(c.steps);
    EXPECT_EQ(info.rcView.yView, c.yView);
    EXPECT_EQ(PositionIn(hwnd, info.hwndFrame).y, c.yView);
  }
  // Here the cursor moves while all rows are visible, so only the later resize can shift the view.
  Make(24, 80);
  Run({Goto(20, 1)});
  Resize(640, 150);  // the new frame brings the cursor row into view
  // Row 20 starts at 19 * 15 = 285 and must end at the frame's bottom, so the view stands at 150 -
  // 15 - 285 = -150.
  EXPECT_EQ(info.rcView.yView, 150 - 15 - 19 * 15);
}

// The parameter of STCMD_HSCROLL is the column to show at the left edge, not a distance: 2 gives
// -2 * 8 = -16, and 0 goes back to the start.
TEST_F(ScreenTest, HorizontalViewMovesByWholeCells) {
  Resize(630, 360);
  Run({Cmd(STCMD_HSCROLL, 2)});
  EXPECT_EQ(info.rcView.xView, -16);
  EXPECT_EQ(PositionIn(hwnd, info.hwndFrame).x, -16);
  Run({Goto(24, 1), Cmd(STCMD_HSCROLL, 0)});
  EXPECT_EQ(PositionIn(hwnd, info.hwndFrame).x, 0);
  // The largest word value is held to column index 79, which keeps one column in view.
  Run({Cmd(STCMD_HSCROLL, 0xFFFF)});  // never past the last column
  EXPECT_EQ(info.rcView.xView, -79 * 8);
  // At full width nothing is hidden, so the view returns to 0 without a scroll command.
  Resize(640, 360);
  EXPECT_EQ(info.rcView.xView, 0);
}

// The cases share one screen and run in order, so a mode set by one stays set for those after it.
// Codes 5 and 40 read as 0 even after a set, and setting the size or the fonts leaves their values
// as they were.
TEST_F(ScreenTest, ModesAreSetAndReadBack) {
  struct Case {
    WPARAM code;
    LPARAM value;
    LRESULT read;
  } cases[] = {
      {STMODE_WRAP, 0, 0},
      {STMODE_WRAP, 1, 1},
      {STMODE_INSERT, 1, 0},  // not reported
      {STMODE_MARGINBELL, 1, 1},
      {STMODE_SMOOTH, 1, 1},
      {STMODE_SMOOTH, 0xFFFF, -1},  // single words are sign-extended
      {5, 1, 0},
      {STMODE_SIZE, 7, MAKELRESULT(24, 80)},
      {STMODE_FONT80, 0, MAKELRESULT(8, 13)},
      {STMODE_FONT132, 0, MAKELRESULT(5, 10)},
      {40, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Send(STM_SETMODE, c.code, c.value);
    EXPECT_EQ(Send(STM_GETMODE, c.code, 0), c.read);
  }
  // STMODE_INSERT reads back as 0, so the record is the place that shows it was set.
  EXPECT_EQ(info.insertMode, 1);
  char face[32];
  // Filling the buffer first means the string comparison holds only if the reply writes its own
  // terminating NUL.
  std::memset(face, 'x', sizeof face);
  // The reply is the length without the NUL. The name is that of the face in use, not the
  // "Courier" that Make asked for.
  EXPECT_EQ(Send(STM_GETMODE, STMODE_FONTFACE, reinterpret_cast<LPARAM>(face)), 16);
  EXPECT_STREQ(face, "DejaVu Sans Mono");
}

// In the create parameter the low word says whether the caret is shown and the high word picks a
// block over an underline. Goto(3, 5) is cell (2, 4), so the block covers x 32 to 40 and y 30 to
// 45, and the underline takes the bottom two pixels of that cell. A hidden caret still moves with
// the cursor.
TEST_F(ScreenTest, CaretShapesAndPlaces) {
  struct Case {
    const char* name;
    LPARAM create;  // STCARET_CREATE's lParam
    std::vector<Step> steps;
    Rect rect;
    bool shown;
  } cases[] = {
      {"block", MAKELPARAM(1, 1), {Goto(3, 5)}, {32, 30, 40, 45}, true},
      {"underline", MAKELPARAM(1, 0), {Goto(3, 5)}, {32, 43, 40, 45}, true},
      {"created hidden stays hidden", MAKELPARAM(0, 1), {Write("ab")}, {16, 0, 24, 15}, false},
      {"follows writes", MAKELPARAM(1, 0), {Write("abc")}, {24, 13, 32, 15}, true},
      {"hide", MAKELPARAM(1, 1), {{STM_CARET, STCARET_HIDE, 0, {}}, Write("a")}, {8, 0, 16, 15}, false},
      {"hide and show", MAKELPARAM(1, 1), {{STM_CARET, STCARET_HIDE, 0, {}}, {STM_CARET, STCARET_SHOW, 0, {}}}, {0, 0, 8, 15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Send(STM_CARET, STCARET_CREATE, c.create);
    Run(c.steps);
    RECT rc;
    ASSERT_TRUE(plat::testing::GetCaretRect(&rc));
    EXPECT_EQ(R(rc), c.rect);
    EXPECT_EQ(plat::testing::IsCaretShown(), c.shown);
  }
  // The screen of the last case still has its caret, which this message must remove.
  Send(STM_CARET, STCARET_DESTROY, 0);
  RECT rc;
  EXPECT_FALSE(plat::testing::GetCaretRect(&rc));
}

TEST_F(ScreenTest, CommandsWithoutAnOperationStillPutTheCaretOnTheCursor) {
  Run({Write("abc"), Goto(4, 7)});
  Send(STM_CARET, STCARET_CREATE, MAKELPARAM(1, 1));
  for (WPARAM code : {0, 22, 34, 1000}) {
    SCOPED_TRACE(code);
    // The caret is moved off the cursor so that only the command can bring it back to (48, 45).
    SetCaretPos(0, 0);
    // Hiding is counted. One extra hide here must still be in force after the command, which shows
    // that its own hide and show calls balance.
    HideCaret(hwnd);
    // Both words of the parameter are 5, so a code wrongly taken for a move or a count would
    // disturb the cursor or the text.
    Run({Cmd(code, 0x00050005)});
    RECT rc;
    ASSERT_TRUE(plat::testing::GetCaretRect(&rc));
    EXPECT_EQ(R(rc), (Rect{48, 45, 56, 60}));
    EXPECT_FALSE(plat::testing::IsCaretShown());  // shown as often as hidden
    // Undoes this pass's HideCaret, or the count would grow with each code.
    ShowCaret(hwnd);
    EXPECT_EQ(Cursor(), (std::pair<int, int>{3, 6}));
    EXPECT_EQ(Text(0), "abc");
  }
}

// The caret's position is on the whole screen; the position a host is told
// counts from the top margin in origin mode.
TEST_F(ScreenTest, CaretPositionIsOnTheWholeScreen) {
  // Turning origin mode on takes the cursor to the top margin: row 5 of the screen, reported as
  // row 1.
  Run({Region(5, 20), Cmd(STCMD_ORIGIN, 1)});
  EXPECT_EQ(Send(STM_CARET, STCARET_GETPOS, 0), MAKELRESULT(5, 1));
  EXPECT_EQ(Send(STM_CARET, STCARET_GETREPORTPOS, 0), MAKELRESULT(1, 1));
  // Row 2 counts from the margin here, so it lands on screen row 5 + 2 - 1 = 6.
  Run({Goto(2, 9)});
  EXPECT_EQ(Send(STM_CARET, STCARET_GETPOS, 0), MAKELRESULT(6, 9));
  EXPECT_EQ(Send(STM_CARET, STCARET_GETREPORTPOS, 0), MAKELRESULT(2, 9));
  Run({Cmd(STCMD_ORIGIN, 0), Goto(7, 3)});
  EXPECT_EQ(Send(STM_CARET, STCARET_GETREPORTPOS, 0), MAKELRESULT(7, 3));
}

TEST_F(ScreenTest, AnotherWindowsCaretIsLeftAlone) {
  HWND other = CreateWindow("ScreenTestTop", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, CHILD_ID(7),
                            GetProgramInstance(), nullptr);
  // The caret is a shared resource, so the screen has to tell its own from one that another window
  // created.
  CreateCaret(other, nullptr, 1, 10);
  SetCaretPos(3, 4);
  Run({Write("hello"), Cmd(STCMD_NEWLINE, 1)});
  POINT pt;
  GetCaretPos(&pt);
  EXPECT_EQ(pt.x, 3);
  EXPECT_EQ(pt.y, 4);
  // The screen owns no caret here, so its destroy message must leave the other window's in place.
  Send(STM_CARET, STCARET_DESTROY, 0);
  RECT rc;
  EXPECT_TRUE(plat::testing::GetCaretRect(&rc));
  // Removes the shared caret so that it does not reach the next test.
  DestroyCaret();
}

TEST_F(ScreenTest, ShowFrameHidesTheWholeScreen) {
  Send(STM_SHOWFRAME, SW_HIDE, 0);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // Writing while hidden still changes the cells, which STM_COPYLINES reads without any painting.
  Run({Write("drawn later")});
  EXPECT_EQ(Text(0), "drawn later");
  Send(STM_SHOWFRAME, SW_SHOW, 0);
  EXPECT_TRUE(IsWindowVisible(hwnd));
}

}  // namespace
}  // namespace screentest
