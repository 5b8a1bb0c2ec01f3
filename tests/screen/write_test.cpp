// Writing characters: the right margin with and without auto wrap, the
// pending wrap against the moves that keep or clear it, insert mode, the
// margin bell, and what a write draws.
#include "screen_fixture.h"

namespace screentest {
namespace {

// Exactly one full line at 80 columns, the longest write that does not yet wrap.
const std::string k80a(80, 'a');

struct RowText {
  int row;
  std::string text;
};

// Only the rows listed are compared. The cursor is zero-based, while the Goto steps count from 1.
struct WriteCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<RowText> rows;
  std::pair<int, int> cursor;
  int wrapPending;
};

// The 80th character leaves the cursor on column index 79 with wrapPending set, and the next
// character decides what happens. With auto wrap it goes to the start of the next row, so 81
// characters end at (1, 1). Without it the last cell is overwritten and the flag stays set. Cursor
// moves clear the flag, even one that stays on the last column, so the next character lands in the
// row the cursor is on. A change of attribute keeps it.
TEST_F(ScreenTest, WritingAtTheRightMargin) {
  const WriteCase cases[] = {
      {"81 with auto wrap", {Write(k80a + "b")}, {{0, k80a}, {1, "b"}}, {1, 1}, 0},
      {"81 without auto wrap",
       {Mode(STMODE_WRAP, 0), Write(k80a + "b")},
       {{0, std::string(79, 'a') + "b"}, {1, ""}},
       {0, 79},
       1},
      {"80 fills the line and waits", {Write(k80a)}, {{0, k80a}, {1, ""}}, {0, 79}, 1},
      {"80 then CR LF: no blank line",
       {Write(k80a), Cmd(STCMD_CR), Cmd(STCMD_INDEX), Write("x")},
       {{0, k80a}, {1, "x"}, {2, ""}},
       {1, 1},
       0},
      {"GOTO the last column clears the pending wrap",
       {Write(k80a), Goto(1, 80), Write("b")},
       {{0, std::string(79, 'a') + "b"}, {1, ""}},
       {0, 79},
       1},
      {"UP clears the pending wrap",
       {Goto(5, 1), Write(k80a), Cmd(STCMD_UP, 2), Write("b")},
       {{2, std::string(79, ' ') + "b"}, {3, ""}, {4, k80a}},
       {2, 79},
       1},
      {"TAB at the last column clears the pending wrap",
       {Write(k80a), Cmd(STCMD_TAB, 1), Write("b")},
       {{0, std::string(79, 'a') + "b"}, {1, ""}},
       {0, 79},
       1},
      {"a rendition keeps the pending wrap",
       {Write(k80a), Cmd(STCMD_ATTRIBUTE, 1), Write("b")},
       {{0, k80a}, {1, "b"}},
       {1, 1},
       0},
      {"HOME clears the pending wrap", {Write(k80a), Cmd(STCMD_HOME), Write("b")}, {{0, "b" + std::string(79, 'a')}}, {0, 1}, 0},
      {"wrapping on the last row scrolls",
       {Goto(24, 1), Write(k80a + "b")},
       {{22, k80a}, {23, "b"}},
       {23, 1},
       0},
      {"insert mode pushes 10..76 to 13..79",
       {Goto(1, 1), Write(Digits()), Goto(1, 11), Mode(STMODE_INSERT, 1), Write("abc")},
       {{0, Digits().substr(0, 10) + "abc" + Digits().substr(10, 67)}},
       {0, 13},
       0},
      {"insert mode wraps like overwriting",
       {Mode(STMODE_INSERT, 1), Goto(1, 79), Write("xyz")},
       {{0, std::string(78, ' ') + "xy"}, {1, "z"}},
       {1, 1},
       0},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(c.steps);
    // Text drops trailing blanks, so an expected empty string stands for a blank row.
    for (const RowText& r : c.rows) EXPECT_EQ(Text(r.row), r.text) << "row " << r.row;
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(info.wrapPending, c.wrapPending);
    // The pixel position must agree with the cell position in every case, for example column 13 at
    // 13 * 8 = 104.
    EXPECT_EQ(info.curX, info.curCol * info.cxChar);
    EXPECT_EQ(info.curY, info.curRow * info.cyChar);
  }
}

// A cell holds the character in its low byte and the attribute flags in its high byte.
TEST_F(ScreenTest, CellsTakeTheByteAsReceivedAndTheCurrentAttribute) {
  // The explicit length ends the string after the two bytes meant, and neither is translated on
  // its way into the cell.
  Run({Write(std::string("\x01\xe9", 2)), Cmd(STCMD_ATTRIBUTE, 7), Cmd(STCMD_CHARSET, 1), Write("q"),
       Cmd(STCMD_ATTRIBUTE, 0), Cmd(STCMD_ERASEEOL, 0)});
  EXPECT_EQ(Cell(0, 0), 0x0001);
  EXPECT_EQ(Cell(0, 1), 0x00E9);
  EXPECT_EQ(Cell(0, 2), ((ATTR_REVERSE | ATTR_GRAPHICS) << 8) | 'q');
  EXPECT_EQ(Cell(0, 3), 0x0020);  // erasing writes plain blanks whatever the attribute
}

// The bell column lies 8 before the width: 72 of 80, and 124 of 132. Only a character written into
// that column rings; starting beyond it or passing it by cursor moves does not. In the 132 column
// case the write at 72 must stay silent, so the count is 1.
TEST_F(ScreenTest, MarginBellRingsWhenACharacterLandsInColumn72) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int beeps;
  } cases[] = {
      {"a whole line", {Mode(STMODE_MARGINBELL, 1), Write(k80a)}, 1},
      {"column 72", {Mode(STMODE_MARGINBELL, 1), Goto(1, 72), Write("x")}, 1},
      {"column 71", {Mode(STMODE_MARGINBELL, 1), Goto(1, 71), Write("x")}, 0},
      {"column 73", {Mode(STMODE_MARGINBELL, 1), Goto(1, 73), Write("x")}, 0},
      {"passing by cursor moves",
       {Mode(STMODE_MARGINBELL, 1), Goto(1, 70), Cmd(STCMD_RIGHT, 5), Cmd(STCMD_LEFT, 5), Cmd(STCMD_TAB, 2)},
       0},
      {"insert mode", {Mode(STMODE_MARGINBELL, 1), Mode(STMODE_INSERT, 1), Goto(1, 72), Write("x")}, 1},
      {"bell off", {Write(k80a)}, 0},
      {"column 124 of 132",
       {Cmd(STCMD_COLUMNS, 132), Mode(STMODE_MARGINBELL, 1), Goto(1, 124), Write("x"), Goto(1, 72), Write("x")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    // The beep count keeps running from case to case, so each case compares the difference.
    int before = plat::testing::BeepCount();
    Run(c.steps);
    EXPECT_EQ(plat::testing::BeepCount() - before, c.beeps);
  }
}

TEST_F(ScreenTest, WritingMarksTheCellsForTheFrameAndInsertModeScrollsTheLine) {
  // Done before recording starts, so the lists hold nothing from this move or its paint.
  Run({Goto(3, 5)});
  Record();
  // Run paints only after its last step, so both writes wait for the same frame.
  Run({Cmd(STCMD_ATTRIBUTE, 1), Write("hel"), Write("lo")});
  // Each write marks its cells, without erasing; the frame draws them once.
  std::vector<Rect> marked;
  for (const GdiRecord& i : Records(GdiRecord::Invalidate)) {
    EXPECT_FALSE(i.erase);
    marked.push_back(R(i.rect));
  }
  // Columns 4 to 6 span x 32 to 56 and columns 7 and 8 span 56 to 72. The second write marks only
  // its own cells.
  EXPECT_EQ(marked, (std::vector<Rect>{{32, 30, 56, 45}, {56, 30, 72, 45}}));
  // Both writes share one attribute, so the frame draws them as a single run of text.
  std::vector<GdiRecord> texts = Records(GdiRecord::Text);
  ASSERT_EQ(texts.size(), 2u);  // the row from its first cell: blanks, then the bold run
  EXPECT_EQ(texts[1].text, "hello");
  EXPECT_EQ(R(texts[1].rect), (Rect{32, 30, 72, 45}));
  EXPECT_EQ(texts[1].font.lfWeight, FW_BOLD);
  EXPECT_EQ(info.logFont.lfWeight, FW_NORMAL);  // put back after the run

  // Recording again empties the list, so the scroll count below covers only the insertion.
  Record();
  // Inserting two characters at column index 1 shifts the rest of the row by 2 * 8 = 16 pixels, in
  // one scroll for the whole write.
  Run({Mode(STMODE_INSERT, 1), Goto(3, 2), Write("ab")});
  std::vector<GdiRecord> scrolls = Records(GdiRecord::Scroll);
  ASSERT_EQ(scrolls.size(), 1u);
  // The scrolled area starts at the insertion column and runs to the right edge; clipping to the
  // same area keeps the cell on its left still.
  EXPECT_EQ(R(scrolls[0].rect), (Rect{8, 30, 640, 45}));
  EXPECT_EQ(R(scrolls[0].clip), (Rect{8, 30, 640, 45}));
  EXPECT_EQ(scrolls[0].dx, 16);
  // Four blanks stood before "hello": one stays on the left and three move right with the word.
  EXPECT_EQ(Text(2), " ab   hello");
}

}  // namespace
}  // namespace screentest
