// Cursor motion, the scrolling region and origin mode, save and restore,
// and index and reverse index with the pixels they scroll.
#include "screen_fixture.h"

namespace screentest {
namespace {

// Takes the first list by value and appends the second, so the caller's own lists stay unchanged.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The steps use 1-based positions as the commands do; the expected cursor is a 0-based row and
// column.
struct MotionCase {
  const char* name;
  std::vector<Step> steps;
  std::pair<int, int> cursor;
};

TEST_F(ScreenTest, CursorMotionStopsAtMarginsAndEdges) {
  // Region(5, 20) is rows 4 to 19. A margin stops only a cursor that starts on the inner side of
  // it: UP 20 from row 9 ends on row 4, but from row 2, above the region, on row 0. GOTO words are
  // unsigned, so 0x8000 and 0xFFFF are huge positions cut to the last cell, or to the bottom
  // margin in origin mode. There, Goto(3, 2) in Region(5, 10) gives row 4 + 2 = 6, column 1. A
  // saved cursor is restored as a screen position and is not pulled into the region.
  const MotionCase cases[] = {
      {"UP inside the region stops at the top margin", {Region(5, 20), Goto(10, 3), Cmd(STCMD_UP, 20)}, {4, 2}},
      {"UP above the region stops at row 0", {Region(5, 20), Goto(3, 3), Cmd(STCMD_UP, 20)}, {0, 2}},
      {"UP on the top margin does nothing", {Region(5, 20), Goto(5, 3), Cmd(STCMD_UP, 1)}, {4, 2}},
      {"DOWN inside the region stops at the bottom margin", {Region(5, 20), Goto(10, 3), Cmd(STCMD_DOWN, 99)}, {19, 2}},
      {"DOWN below the region stops at the last row", {Region(5, 20), Goto(22, 3), Cmd(STCMD_DOWN, 99)}, {23, 2}},
      {"DOWN counts are unsigned", {Cmd(STCMD_DOWN, 0xFFFF)}, {23, 0}},
      {"RIGHT and LEFT stop at the edges", {Cmd(STCMD_RIGHT, 500)}, {0, 79}},
      {"LEFT", {Goto(1, 10), Cmd(STCMD_LEFT, 500)}, {0, 0}},
      {"TAB goes to the next stop", {Goto(1, 2), Cmd(STCMD_TAB, 1)}, {0, 8}},
      {"TAB repeated", {Cmd(STCMD_TAB, 3)}, {0, 24}},
      {"TAB past the last stop ends in the last column", {Cmd(STCMD_TAB, 50)}, {0, 79}},
      {"TAB without stops", {Cmd(STCMD_TABSTOP, MAKELPARAM(0, 3)), Cmd(STCMD_TAB, 1)}, {0, 79}},
      {"a stop set at the cursor", {Goto(1, 4), Cmd(STCMD_TABSTOP, 1), Cmd(STCMD_HOME, 0), Cmd(STCMD_TAB, 1)}, {0, 3}},
      {"a stop cleared at the cursor",
       {Goto(1, 9), Cmd(STCMD_TABSTOP, 0), Cmd(STCMD_TABSTOP, MAKELPARAM(0, 2)), Cmd(STCMD_HOME, 0), Cmd(STCMD_TAB, 1)},
       {0, 16}},
      {"BACKSPACE stops at column 0", {Goto(1, 6), Cmd(STCMD_BACKSPACE, 3), Cmd(STCMD_BACKSPACE, -1)}, {0, 0}},
      {"a repeat count of 0 does nothing", {Goto(3, 6), Cmd(STCMD_CR, 0), Cmd(STCMD_BACKSPACE, 0), Cmd(STCMD_INDEX, 0)}, {2, 5}},
      {"NEWLINE", {Goto(3, 6), Cmd(STCMD_NEWLINE, 2)}, {4, 0}},
      {"GOTO beyond the screen", {Goto(99, 200)}, {23, 79}},
      {"GOTO with negative words lands on the last cell", {Cmd(STCMD_GOTO, MAKELPARAM(0x8000, 0xFFFF))}, {23, 79}},
      {"GOTO negative in origin mode stays in the region",
       {Region(5, 10), Cmd(STCMD_ORIGIN, 1), Cmd(STCMD_GOTO, MAKELPARAM(0xFFFF, 0x8001))},
       {9, 79}},
      {"GOTO with zero words is home", {Goto(5, 5), Cmd(STCMD_GOTO, 0)}, {0, 0}},
      {"GOTO in origin mode is relative to the region", {Region(5, 10), Cmd(STCMD_ORIGIN, 1), Goto(3, 2)}, {6, 1}},
      {"GOTO in origin mode stops at the bottom margin", {Region(5, 10), Cmd(STCMD_ORIGIN, 1), Goto(20, 1)}, {9, 0}},
      {"origin off homes to the screen", {Region(5, 10), Cmd(STCMD_ORIGIN, 1), Cmd(STCMD_ORIGIN, 0)}, {0, 0}},
      {"REGION 5..5 is ignored", {Goto(10, 10), Region(5, 5)}, {9, 9}},
      {"REGION beyond the screen is ignored", {Goto(10, 10), Region(2, 25)}, {9, 9}},
      {"REGION homes the cursor", {Goto(10, 10), Region(5, 20)}, {0, 0}},
      {"REGION in origin mode homes to the region", {Cmd(STCMD_ORIGIN, 1), Region(5, 20)}, {4, 0}},
      {"save and restore in origin mode",
       {Region(5, 20), Cmd(STCMD_ORIGIN, 1), Goto(3, 4), Cmd(STCMD_SAVECURSOR, 1), Goto(9, 9), Cmd(STCMD_SAVECURSOR, 0)},
       {6, 3}},
      {"restore into origin mode keeps a row above the region",
       {Goto(3, 4), Cmd(STCMD_SAVECURSOR, 1), Region(5, 20), Cmd(STCMD_ORIGIN, 1), Cmd(STCMD_SAVECURSOR, 0)},
       {2, 3}},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that no region, tab stop or origin mode carries over.
    Make(24, 80);
    Run(c.steps);
    EXPECT_EQ(Cursor(), c.cursor);
    // The pixel position is stored apart from the row and column, so each way of moving the cursor
    // has to update both.
    EXPECT_EQ(info.curX, info.curCol * info.cxChar);
    EXPECT_EQ(info.curY, info.curRow * info.cyChar);
  }
}

TEST_F(ScreenTest, RegionBoundsAndTheirScrollRectangle) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Both 0-based and inclusive.
    int top, bottom;
  } cases[] = {
      {"default", {}, 0, 23},
      {"5..10", {Region(5, 10)}, 4, 9},
      {"5..5 ignored", {Region(5, 10), Region(5, 5)}, 4, 9},
      {"top beyond the screen ignored", {Region(25, 0)}, 0, 23},
      {"0..0 is the whole screen", {Region(5, 10), Region(0, 0)}, 0, 23},
      {"0 bottom is the last row", {Region(3, 0)}, 2, 23},
  };
  // An invalid region leaves the earlier one in force: after 5..10, the refused 5..5 still gives
  // rows 4 to 9. A top or bottom of 0 stands for the first or last row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(c.steps);
    EXPECT_EQ(info.regionTop, c.top);
    EXPECT_EQ(info.regionBottom, c.bottom);
    // The rectangle's bottom edge is exclusive, hence the + 1: rows 4 to 9 give y = 60 to 150.
    EXPECT_EQ(R(info.rcScroll), (Rect{0, c.top * 15, 640, (c.bottom + 1) * 15}));
  }
}

TEST_F(ScreenTest, SaveAndRestoreBringBackTheAttributeAndCharacterSet) {
  // Bold and graphics are both switched off after the save, so only the restore can bring them
  // back.
  Run({Cmd(STCMD_ATTRIBUTE, 1), Cmd(STCMD_CHARSET, 1), Cmd(STCMD_SAVECURSOR, 1), Cmd(STCMD_ATTRIBUTE, 0),
       Cmd(STCMD_CHARSET, 0), Cmd(STCMD_SAVECURSOR, 0)});
  EXPECT_EQ(info.attr, (ATTR_BOLD | ATTR_GRAPHICS) << 8);
}

// One index, reverse index or newline case on a screen labelled r0 to r23.
struct ScrollCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> rows;  // all 24 rows afterwards
  std::vector<int> dy;            // the scrolls recorded, in order
  // The expected clip of each recorded scroll; left empty where no scroll is expected.
  Rect clip;
  std::pair<int, int> cursor;
};

// Rows r0..r23 with some moved and blanked.
std::vector<std::string> Labels(std::initializer_list<std::pair<int, const char*>> changes) {
  std::vector<std::string> rows;
  for (int r = 0; r < 24; ++r) rows.push_back("r" + std::to_string(r));
  for (auto [row, text] : changes) rows[row] = text;
  return rows;
}

TEST_F(ScreenTest, IndexAndReverseIndexScrollOnlyTheRegion) {
  // An index scrolls only on the bottom margin and a reverse index only on the top one. In rows 4
  // to 9 the index drops r4, moves r5 to r9 up and blanks row 9. On the screen's last row below
  // the region, or on row 0 above it, there is nowhere to move and nothing to scroll. Smooth
  // scrolling splits the 15 pixels of a row into steps of 4 with the rest last, 4 + 4 + 4 + 3,
  // while the cells move by one row in all.
  const ScrollCase cases[] = {
      {"index on the bottom of 5..10",
       {Region(5, 10), Goto(10, 1), Cmd(STCMD_INDEX, 1)},
       Labels({{4, "r5"}, {5, "r6"}, {6, "r7"}, {7, "r8"}, {8, "r9"}, {9, ""}}),
       {-15},
       {0, 60, 640, 150},
       {9, 0}},
      {"index on the last row below the region does nothing",
       {Region(5, 10), Goto(24, 3), Cmd(STCMD_INDEX, 1)},
       Labels({}),
       {},
       {},
       {23, 2}},
      {"reverse index on the top of 5..10",
       {Region(5, 10), Goto(5, 1), Cmd(STCMD_REVINDEX, 0)},
       Labels({{4, ""}, {5, "r4"}, {6, "r5"}, {7, "r6"}, {8, "r7"}, {9, "r8"}}),
       {15},
       {0, 60, 640, 150},
       {4, 0}},
      {"reverse index on row 0 above the region does nothing",
       {Region(5, 10), Goto(1, 1), Cmd(STCMD_REVINDEX, 0)},
       Labels({}),
       {},
       {},
       {0, 0}},
      {"newline repeated on the last row",
       {Goto(24, 5), Cmd(STCMD_NEWLINE, 2)},
       [] {
         // Two newlines shift each label by two rows: r2 to r23 fill 22 rows and two blank ones
         // complete the 24.
         std::vector<std::string> rows;
         for (int r = 2; r < 24; ++r) rows.push_back("r" + std::to_string(r));
         rows.push_back("");
         rows.push_back("");
         return rows;
       }(),
       {-15, -15},
       {0, 0, 640, 360},
       {23, 0}},
      {"smooth scrolling moves 4 pixels at a time",
       {Mode(STMODE_SMOOTH, 1), Goto(24, 1), Cmd(STCMD_INDEX, 1)},
       [] {
         // Here the labels move by one row: r1 to r23 and one blank row.
         std::vector<std::string> rows;
         for (int r = 1; r < 24; ++r) rows.push_back("r" + std::to_string(r));
         rows.push_back("");
         return rows;
       }(),
       {-4, -4, -4, -3},
       {0, 0, 640, 360},
       {23, 0}},
      {"smooth reverse index",
       {Mode(STMODE_SMOOTH, 1), Region(5, 10), Goto(5, 1), Cmd(STCMD_REVINDEX, 0)},
       Labels({{4, ""}, {5, "r4"}, {6, "r5"}, {7, "r6"}, {8, "r7"}, {9, "r8"}}),
       {4, 4, 4, 3},
       {0, 60, 640, 150},
       {4, 0}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(LabelRows(24));
    // Recording starts after the labels are written, so their drawing is not counted.
    Record();
    Run(c.steps);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(Text(r), c.rows[r]) << "row " << r;
    std::vector<int> dy;
    for (const GdiRecord& s : Records(GdiRecord::Scroll)) {
      dy.push_back(s.dy);
      // These commands move whole rows, so no scroll may have a sideways part.
      EXPECT_EQ(s.dx, 0);
      EXPECT_EQ(R(s.clip), c.clip);
    }
    EXPECT_EQ(dy, c.dy);
    EXPECT_EQ(Cursor(), c.cursor);
    // The pixels outside the region were not drawn again.
    if (c.dy.empty()) continue;
    // Drawing after the scroll has to stay between the top and bottom of the clip. Cases without a
    // scroll have an empty clip to compare with and were skipped above.
    for (const GdiRecord& t : Records(GdiRecord::Text)) {
      EXPECT_TRUE(t.rect.top >= c.clip.top && t.rect.bottom <= c.clip.bottom) << R(t.rect);
    }
  }
}

TEST_F(ScreenTest, AHugeRepeatCountCostsNoMoreThanAScreenful) {
  // The cursor starts at the top, so the newlines first walk down the screen and only then scroll
  // it.
  Run(Then(LabelRows(24), {Goto(1, 1)}));
  Record();
  // The count of -1 is taken as a very large one, not as nothing to do.
  Run({Cmd(STCMD_NEWLINE, -1)});
  EXPECT_EQ(Cursor(), (std::pair<int, int>{23, 0}));
  for (int r = 0; r < 24; ++r) EXPECT_EQ(Text(r), "") << r;
  // 23 newlines bring the cursor from row 0 to row 23 and 24 scrolls then blank the screen, 47 in
  // all. The limit of 48 therefore holds only if the count is cut to about two screens before the
  // loop.
  EXPECT_LE(Records(GdiRecord::Scroll).size(), 48u);
}

}  // namespace
}  // namespace screentest
