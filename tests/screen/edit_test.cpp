// Editing in place: erasing, character and line insertion and deletion,
// renditions, the test patterns, the row copy and highlight, and the
// column switch.
#include "screen_fixture.h"

namespace screentest {
namespace {

// The screen full of digits, the cursor at row 5, column 10 (0-based).
std::vector<Step> FullScreen() {
  std::vector<Step> steps;
  for (int r = 0; r < 24; ++r)
    for (const Step& s : DigitRow(r)) steps.push_back(s);
  // Goto counts from 1 and Cursor() from 0. At 8 by 15 pixels a cell, this cursor cell starts at x
  // = 80, y = 75, the corner that the expected rectangles are built on.
  steps.push_back(Goto(6, 11));
  return steps;
}

const std::string kD = Digits();
const std::string kNone = "";
// Text() leaves out trailing blanks, so a row erased from column n to its end reads as Head(n),
// not as a padded string.
std::string Head(int n) { return kD.substr(0, n); }
// Leading blanks do stay in Text(), so a row erased at its front has to be spelled out with them.
std::string Blanks(int n) { return std::string(n, ' '); }

// One erase on a screen of digits: the steps run after the fill, and what the cells, the cursor
// and the recorded invalidations must be afterwards.
struct EditCase {
  const char* name;
  std::vector<Step> steps;
  // Expected rows; rows not named keep their digits.
  std::vector<std::pair<int, std::string>> rows;
  std::pair<int, int> cursor;
  std::vector<Rect> repainted;  // the invalidated rectangles, in order
};

TEST_F(ScreenTest, ErasingBlanksCellsAndRepaintsTheirBand) {
  // The rows are split around the cursor's row 5, which is only partly erased in some cases: 0 to
  // 4 above it, 6 to 23 below it.
  std::vector<std::pair<int, std::string>> below;
  for (int r = 6; r < 24; ++r) below.push_back({r, kNone});
  std::vector<std::pair<int, std::string>> above;
  for (int r = 0; r < 5; ++r) above.push_back({r, kNone});
  std::vector<std::pair<int, std::string>> all = above;
  all.push_back({5, kNone});
  all.insert(all.end(), below.begin(), below.end());

  // The order of the entries does not matter, because the check looks each row up by its number.
  auto eos = below;
  eos.push_back({5, Head(10)});
  // The cursor's own cell is erased too: columns 0 to 10 are 11 cells, hence 11 blanks and a right
  // edge of 11 * 8 = 88 pixels.
  auto bos = above;
  bos.push_back({5, Blanks(11) + kD.substr(11)});

  // Rectangles are left, top, right, bottom in pixels; the whole screen is 80 * 8 = 640 by 24 * 15
  // = 360. EOS gives the rest of the cursor's row first and then the rows below, BOS the rows
  // above first and then the row's front. The order counts, since the lists are compared as
  // vectors. In the last case Region homes the cursor, so Goto has to put it back before the
  // erase.
  const EditCase cases[] = {
      {"EOL at column 10", {Cmd(STCMD_ERASEEOL, 0)}, {{5, Head(10)}}, {5, 10}, {{80, 75, 640, 90}}},
      {"EOS at column 10", {Cmd(STCMD_ERASEEOS, 0)}, eos, {5, 10}, {{80, 75, 640, 90}, {0, 90, 640, 360}}},
      {"BOL through the cursor", {Cmd(STCMD_ERASEBOL, 0)}, {{5, Blanks(11) + kD.substr(11)}}, {5, 10}, {{0, 75, 88, 90}}},
      {"BOS through the cursor", {Cmd(STCMD_ERASEBOS, 0)}, bos, {5, 10}, {{0, 0, 640, 75}, {0, 75, 88, 90}}},
      {"the line", {Cmd(STCMD_ERASELINE, 0)}, {{5, kNone}}, {5, 10}, {{0, 75, 640, 90}}},
      {"the screen", {Cmd(STCMD_ERASESCREEN, 0)}, all, {5, 10}, {{0, 0, 640, 360}}},
      {"erasing ignores the region", {Region(8, 12), Goto(6, 11), Cmd(STCMD_ERASEEOS, 0)}, eos, {5, 10},
       {{80, 75, 640, 90}, {0, 90, 640, 360}}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(FullScreen());
    // Recording starts after the fill, so that only the case's own steps are counted.
    Record();
    Run(c.steps);
    for (int r = 0; r < 24; ++r) {
      // A row that the case does not name must still hold its digits, which catches an erase that
      // reaches too far.
      std::string want = kD;
      for (auto& [row, text] : c.rows)
        if (row == r) want = text;
      EXPECT_EQ(Text(r), want) << "row " << r;
    }
    EXPECT_EQ(Cursor(), c.cursor);
    std::vector<Rect> repainted;
    for (const GdiRecord& i : Records(GdiRecord::Invalidate)) {
      EXPECT_TRUE(i.erase);
      repainted.push_back(R(i.rect));
    }
    EXPECT_EQ(repainted, c.repainted);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));  // painted before the message returned
  }
}

// One insertion or deletion of lines on a screen labelled r0 to r23.
struct LineCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> rows;  // all 24 rows
  std::pair<int, int> cursor;
  // In pixels; used for both the scrolled rectangle and its clip.
  Rect scrolled;
  // Positive moves the rows down (insertion), negative up (deletion): 15 pixels for each line
  // after n has been cut to what fits.
  int dy;
};

// Builds the labels r0 to r23 and then overwrites the rows named in changes. The row numbers are
// 0-based and must be below 24, as they index the vector directly.
std::vector<std::string> Rows(std::initializer_list<std::pair<int, const char*>> changes) {
  std::vector<std::string> rows;
  for (int r = 0; r < 24; ++r) rows.push_back("r" + std::to_string(r));
  for (auto [row, text] : changes) rows[row] = text;
  return rows;
}

TEST_F(ScreenTest, InsertingAndDeletingLinesInsideTheRegion) {
  // Lines move only between the cursor's row and the bottom margin. Region(5, 10) is rows 4 to 9;
  // INSLINE 2 on row 5 moves r5, r6 and r7 down to rows 7 to 9 and drops r8 and r9, so the band is
  // y = 75 to 150. A count that is too large is cut to the rows left: from row 20 that is 4 rows,
  // or 60 pixels, and from row 22 it is 2 rows, or 30. The cursor ends in column 0 of its row.
  const LineCase cases[] = {
      {"INSLINE with n too large blanks to the bottom margin",
       {Goto(21, 3), Cmd(STCMD_INSLINE, 100)},
       Rows({{20, ""}, {21, ""}, {22, ""}, {23, ""}}),
       {20, 0},
       {0, 300, 640, 360},
       60},
      {"INSLINE 2 in the region 5..10",
       {Region(5, 10), Goto(6, 8), Cmd(STCMD_INSLINE, 2)},
       Rows({{5, ""}, {6, ""}, {7, "r5"}, {8, "r6"}, {9, "r7"}}),
       {5, 0},
       {0, 75, 640, 150},
       30},
      {"DELLINE 2 in the region 5..10",
       {Region(5, 10), Goto(6, 8), Cmd(STCMD_DELLINE, 2)},
       Rows({{5, "r7"}, {6, "r8"}, {7, "r9"}, {8, ""}, {9, ""}}),
       {5, 0},
       {0, 75, 640, 150},
       -30},
      {"DELLINE with n too large", {Goto(23, 3), Cmd(STCMD_DELLINE, 0xFFFF)}, Rows({{22, ""}, {23, ""}}), {22, 0},
       {0, 330, 640, 360}, -30},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(LabelRows(24));
    Record();
    Run(c.steps);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(Text(r), c.rows[r]) << "row " << r;
    EXPECT_EQ(Cursor(), c.cursor);
    std::vector<GdiRecord> scrolls = Records(GdiRecord::Scroll);
    // The n lines move in one scroll, not in n scrolls of a line each. The assertion also guards
    // the reads of scrolls[0] below.
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(R(scrolls[0].rect), c.scrolled);
    // The clip equals the moved band, so pixels above the cursor's row or below the bottom margin
    // stay put.
    EXPECT_EQ(R(scrolls[0].clip), c.scrolled);
    EXPECT_EQ(scrolls[0].dy, c.dy);
  }
}

TEST_F(ScreenTest, LineOperationsOutsideTheRegionAreIgnored) {
  Run(LabelRows(24));
  // The region covers rows 4 to 9, and the cursor goes to row 11 below it.
  Run({Region(5, 10), Goto(12, 4)});
  Record();
  Run({Cmd(STCMD_INSLINE, 1), Cmd(STCMD_DELLINE, 1)});
  for (int r = 0; r < 24; ++r) EXPECT_EQ(Text(r), "r" + std::to_string(r));
  // The column stays at 3 as well; inside the region the same commands would have moved the cursor
  // to column 0.
  EXPECT_EQ(Cursor(), (std::pair<int, int>{11, 3}));
  EXPECT_TRUE(Records(GdiRecord::Scroll).empty());
}

TEST_F(ScreenTest, DeletingCharactersPullsTheRestOfTheLineLeft) {
  // The cursor is at column 10, so at most 70 cells can go: n = 3 shifts by 3 * 8 = 24 pixels, n =
  // 500 is cut to 70 * 8 = 560, and n = 0 neither changes the row nor scrolls.
  struct Case {
    WORD n;
    std::string row;
    int dx;
  } cases[] = {
      {3, Head(10) + kD.substr(13), -24},
      {500, Head(10), -560},
      {0, kD, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Make(24, 80);
    Run({Write(kD), Goto(1, 11)});
    Record();
    Run({Cmd(STCMD_DELCHAR, c.n)});
    EXPECT_EQ(Text(0), c.row);
    if (c.n) {
      // A cell holds the character in its low byte and the attributes in its high byte, so 0x0020
      // is a space without attributes.
      EXPECT_EQ(Cell(0, 79), 0x0020);
    }
    EXPECT_EQ(Cursor(), (std::pair<int, int>{0, 10}));
    std::vector<GdiRecord> scrolls = Records(GdiRecord::Scroll);
    ASSERT_EQ(scrolls.size(), c.dx ? 1u : 0u);
    // With n = 0 there is no scroll record to look at.
    if (scrolls.empty()) continue;
    // The clip starts at the cursor's column, so the ten cells to its left do not move on the
    // screen.
    EXPECT_EQ(R(scrolls[0].clip), (Rect{80, 0, 640, 15}));
    EXPECT_EQ(scrolls[0].dx, c.dx);
  }
}

// Parameters 1, 4, 5, 7 and 8 each set one bit of the attribute byte, together 0x1F, and 22, 24,
// 25, 27 and 28 clear them again. The graphics bit shares that byte but belongs to STCMD_CHARSET,
// so parameter 0 must leave it alone.
TEST_F(ScreenTest, RenditionsChangeTheAttributeByte) {
  struct Case {
    const char* name;
    std::vector<WORD> renditions;
    bool graphics;
    UINT16 attr;
  } cases[] = {
      {"all set", {1, 4, 5, 7, 8}, false, 0x1F00},
      {"all cleared", {1, 4, 5, 7, 8, 22, 24, 25, 27, 28}, false, 0},
      {"0 clears the renditions", {1, 7, 0}, false, 0},
      {"0 keeps the graphics set", {1, 0}, true, ATTR_GRAPHICS << 8},
      {"unknown parameters do nothing", {7, 2, 3, 6, 9, 21, 99}, false, ATTR_REVERSE << 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    if (c.graphics) Run({Cmd(STCMD_CHARSET, 1)});
    for (WORD p : c.renditions) Run({Cmd(STCMD_ATTRIBUTE, p)});
    EXPECT_EQ(info.attr, c.attr);
  }
  // This runs on the window of the last case, where reverse video is still on; switching graphics
  // on and off must not disturb that bit.
  Run({Cmd(STCMD_CHARSET, 1), Cmd(STCMD_CHARSET, 0)});  // the character set alone
  EXPECT_EQ(info.attr, ATTR_REVERSE << 8);
}

TEST_F(ScreenTest, TestPatternsFillEveryCellAndHomeTheCursor) {
  // The cursor is moved away first so that homing shows, and bold is turned on to show that the
  // pattern does not take the current attribute.
  Run({Goto(5, 5), Cmd(STCMD_ATTRIBUTE, 1), Cmd(STCMD_ALIGN, 0)});
  EXPECT_EQ(Text(0), std::string(80, 'E'));
  // The last cell is an E (0x45) with an attribute byte of 0, in spite of the bold set before.
  EXPECT_EQ(Cell(23, 79), 0x0045);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{0, 0}));

  Run({Goto(5, 5), Cmd(STCMD_SHOWCHARSET, 0)});
  EXPECT_EQ(Cell(0, 0), 0);
  EXPECT_EQ(Cell(0, 79), 79);
  // Cells are numbered along the rows, so row 3, column 15 is 3 * 80 + 15 = 255, the last value
  // that fits the character byte.
  EXPECT_EQ(Cell(3, 15), 255);
  EXPECT_EQ(Cell(3, 16), 0);  // the counter wraps
  EXPECT_EQ(Cursor(), (std::pair<int, int>{0, 0}));
}

TEST_F(ScreenTest, CopyLinesGivesTheRowsWithoutTrailingSpaces) {
  Run({Write("ab"), Goto(3, 1), Write("x  y"), Cmd(STCMD_ATTRIBUTE, 7), Write("  ")});
  // Room for four rows of at most 80 characters, each with a CR and LF.
  std::string buf(4 * 82, '\0');
  // The low byte is the first row and the high byte the last one, inclusive, so this copies rows 0
  // to 3. Blanks between characters are kept, and an empty row still gives its line end.
  Send(STM_COPYLINES, MAKEWORD(0, 3), reinterpret_cast<LPARAM>(buf.data()));
  // Attributes are not looked at: reverse-video spaces count as spaces.
  EXPECT_EQ(buf.substr(0, 15), std::string("ab\r\n\r\nx  y\r\n\r\n", 14) + '\0');
}

TEST_F(ScreenTest, InvertLinesTogglesTheSelectionAndOnlyInvalidates) {
  Run({Write("ab")});
  Record();
  // The low word is the first row and the high word the last, both inclusive, so rows 0 and 1 are
  // marked over their full width, blanks included.
  Send(STM_INVERTLINES, 0, MAKELPARAM(0, 1));
  EXPECT_EQ(Cell(0, 0), (ATTR_SELECTED << 8) | 'a');
  EXPECT_EQ(Cell(1, 79), (ATTR_SELECTED << 8) | ' ');
  EXPECT_EQ(Cell(2, 0), 0x0020);
  std::vector<GdiRecord> inv = Records(GdiRecord::Invalidate);
  ASSERT_EQ(inv.size(), 1u);
  EXPECT_EQ(R(inv[0].rect), (Rect{0, 0, 640, 30}));
  EXPECT_FALSE(inv[0].erase);
  EXPECT_TRUE(Records(GdiRecord::Text).empty());  // redrawn at the next paint

  // The same call again takes the mark off, which leaves the cells as they were written.
  Send(STM_INVERTLINES, 0, MAKELPARAM(0, 1));
  EXPECT_EQ(Cell(0, 0), 'a');
  // A first row of -1, a last row of 24 on a 24-row screen and a first row after the last are each
  // ignored as a whole; no valid part of the range is marked.
  for (LPARAM bad : {MAKELPARAM(-1, 3), MAKELPARAM(3, 24), MAKELPARAM(5, 2)}) {
    Send(STM_INVERTLINES, 0, bad);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(Cell(r, 40), 0x0020);
  }
}

TEST_F(ScreenTest, ColumnSwitchReplacesBufferAndFontAndKeepsTabStops) {
  // Sets up state that the switch either resets or keeps. TABSTOP 3 clears all stops and TABSTOP 1
  // then sets one at the cursor, column 1.
  Run({Write("hello"), Region(5, 10), Cmd(STCMD_ORIGIN, 1), Goto(2, 2), Cmd(STCMD_TABSTOP, MAKELPARAM(0, 3)),
       Cmd(STCMD_TABSTOP, 1), Cmd(STCMD_ATTRIBUTE, 1)});
  Run({Cmd(STCMD_COLUMNS, 132)});
  EXPECT_EQ(info.nCols, 132);
  EXPECT_EQ(info.nCells, 24 * 132);
  EXPECT_EQ(info.logFont.lfWidth, 5);
  EXPECT_EQ(info.logFont.lfHeight, 10);
  EXPECT_EQ(info.cxChar, 5);
  EXPECT_EQ(info.rcView.cxScreen, 132 * info.cxChar);
  EXPECT_EQ(info.rcView.cyScreen, 24 * info.cyChar);
  EXPECT_EQ(Text(0), "");
  EXPECT_EQ(Cursor(), (std::pair<int, int>{0, 0}));
  // The region goes back to the whole screen while origin mode stays on, so the origin has to move
  // to row 0 with it.
  EXPECT_EQ(info.regionTop, 0);
  EXPECT_EQ(info.regionBottom, 23);
  EXPECT_EQ(info.originTop, 0);
  EXPECT_EQ(info.originMode, 1);
  EXPECT_EQ(R(info.rcScroll), (Rect{0, 0, 132 * info.cxChar, 24 * info.cyChar}));
  EXPECT_EQ(info.attr, ATTR_BOLD << 8);
  // After the switch the row pointers must lead into the new buffer, in order and 132 cells apart.
  for (int r = 0; r < 24; ++r) EXPECT_EQ(info.rowTable[r], info.hCells + r * 132);
  Run({Cmd(STCMD_TAB, 1)});
  EXPECT_EQ(info.curCol, 1);  // the only stop, set before the switch
  // Column 200 is cut to the new last column, 131, and the bold set before the switch still
  // applies to what is written.
  Run({Goto(1, 200), Write("z")});
  EXPECT_EQ(Cell(0, 131), (ATTR_BOLD << 8) | 'z');
  EXPECT_EQ(Send(STM_GETMODE, STMODE_SIZE, 0), MAKELRESULT(24, 132));

  Run({Cmd(STCMD_COLUMNS, 80)});
  EXPECT_EQ(info.nCols, 80);
  EXPECT_EQ(info.cxChar, 8);
  EXPECT_EQ(info.cyChar, 15);
  EXPECT_EQ(info.rcView.cxScreen, 640);
  EXPECT_EQ(Text(0), "");
}

TEST_F(ScreenTest, ColumnSwitchWithoutMemoryBeepsAndChangesNothing) {
  // Text and a cursor away from home, so that a switch which clears or homes before it fails would
  // be noticed.
  Run({Write("keep"), Goto(3, 7)});
  uint16_t* cells = info.hCells;
  HFONT font = info.hfont;
  // The count runs on from earlier tests, so only the difference means anything.
  int beeps = plat::testing::BeepCount();
  // Armed right before the switch, so that no earlier allocation uses up the failure.
  ScreenFailNextAllocation();
  Run({Cmd(STCMD_COLUMNS, 132)});
  EXPECT_EQ(plat::testing::BeepCount() - beeps, 1);
  EXPECT_EQ(info.nCols, 80);
  EXPECT_EQ(info.hCells, cells);
  EXPECT_EQ(info.hfont, font);
  EXPECT_EQ(info.cxChar, 8);
  EXPECT_EQ(Text(0), "keep");
  EXPECT_EQ(Cursor(), (std::pair<int, int>{2, 6}));
}

TEST_F(ScreenTest, ACreatedScreenStartsBlankWithTheEightyColumnFont) {
  for (int cols : {80, 132}) {
    SCOPED_TRACE(cols);
    Make(24, cols);
    EXPECT_EQ(info.cxChar, 8);  // the 132-column size is used only after a switch
    EXPECT_EQ(info.cyChar, 15);
    EXPECT_EQ(info.rcView.cxScreen, cols * 8);
    EXPECT_EQ(info.rcView.cyScreen, 24 * 15);
    EXPECT_EQ(info.nCells, 24 * cols);
    EXPECT_EQ(Cell(23, cols - 1), 0x0020);
    EXPECT_STREQ(info.logFont.lfFaceName, "DejaVu Sans Mono");  // what the enumeration found
    EXPECT_EQ(info.smoothStep, 4);
    EXPECT_EQ(info.regionBottom, 23);
    EXPECT_EQ(info.originBottom, 23);
    // Stops are at every eighth column: 8 and 16 here, and on up to 128. They reach past column 79
    // even on the 80-column screen, so a later switch to 132 columns finds them in place.
    EXPECT_EQ(std::string(info.tabStops, 17), "        T       T");
    EXPECT_EQ(info.tabStops[128], 'T');
    EXPECT_EQ(info.tabStops[129], ' ');
  }
  // Destroying the top window takes the screen window with it, which must free its font and brush
  // and clear both handles.
  DestroyWindow(top);
  top = nullptr;
  EXPECT_EQ(info.hfont, nullptr);
  EXPECT_EQ(info.hbrBackground, nullptr);
}

TEST_F(ScreenTest, AFaceThatIsNotInstalledKeepsItsNameAndGetsSomeFixedFont) {
  Make(24, 80, "No Such Face");
  // The name asked for is kept in logFont even though another face is drawn with, and the
  // requested 8 by 13 still ends up as a cell of 8 by 15.
  EXPECT_STREQ(info.logFont.lfFaceName, "No Such Face");
  EXPECT_EQ(info.logFont.lfWidth, 8);
  EXPECT_EQ(info.logFont.lfHeight, 13);
  EXPECT_EQ(info.cxChar, 8);
  EXPECT_EQ(info.cyChar, 15);
  Run({Write("works")});
  EXPECT_EQ(Text(0), "works");
}

TEST_F(ScreenTest, CreationFailsWithoutMemory) {
  HWND parent = CreateWindow("ScreenTestTop", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             GetProgramInstance(), nullptr);
  // A structure of its own, zeroed, so that the failed creation does not touch the fixture's
  // screen.
  SCREENINFO other{};
  // Set only after the parent exists, so that the failure hits the creation of the screen window.
  ScreenFailNextAllocation();
  HINSTANCE inst = GetProgramInstance();
  EXPECT_EQ(CreateScreenWindow(inst, inst, parent, &other, kText, kBack, 0, 0, 24, 80, 1, "Courier", 8, 13, 5,
                               10),
            nullptr);
  EXPECT_EQ(other.hwndScreen, nullptr);
  EXPECT_EQ(other.hfont, nullptr);  // deleted with the half-made window
  DestroyWindow(parent);
}

}  // namespace
}  // namespace screentest
