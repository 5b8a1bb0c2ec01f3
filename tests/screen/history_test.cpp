// The history through the screen's messages: which scrolls keep a line, the
// ring once it is full, the view's rows, and the row buffers the ring
// shares with the screen when the buffer or the ring is replaced.
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace screentest {
namespace {

// "n0" .. on rows scrolled through the bottom row of the whole screen.
std::vector<Step> ScrollLines(int first, int count, int rows) {
  std::vector<Step> steps{Goto(rows, 1)};
  for (int n = first; n < first + count; ++n) {
    steps.push_back(Write("n" + std::to_string(n)));
    steps.push_back(Cmd(STCMD_NEWLINE));
  }
  return steps;
}

class HistoryTest : public ScreenTest {
 protected:
  LRESULT View(WPARAM code, LPARAM amount = 0) { return Send(STM_VIEW, code, amount); }
  int Kept() { return HIWORD(View(STVIEW_GET)); }
  // Rows 0..n-1 of the view, joined by "|".
  std::string Rows(int n) {
    std::string out;
    for (int r = 0; r < n; ++r) out += (r ? "|" : "") + Text(r);
    return out;
  }
};

TEST_F(HistoryTest, OnlyLinesLeavingTheWholeScreenAreKeptAndTheOldestGoFirst) {
  Make(4, 80);
  Send(STM_SETMODE, STMODE_HISTORY, 3);
  EXPECT_EQ(Send(STM_GETMODE, STMODE_HISTORY, 0), 3);
  Run(LabelRows(4));
  // Not kept: a scroll inside a smaller region, a reverse index, an erase.
  Run({Region(2, 4), Goto(4, 1), Cmd(STCMD_INDEX), Region(0, 0), Cmd(STCMD_REVINDEX),
       Cmd(STCMD_ERASESCREEN)});
  EXPECT_EQ(Kept(), 0);

  Run(ScrollLines(0, 8, 4));  // n0..n7 pass the bottom row; n4.. n7 and a blank row remain
  EXPECT_EQ(Kept(), 3);
  EXPECT_EQ(Rows(4), "n5|n6|n7|");
  EXPECT_EQ(LOWORD(View(STVIEW_BACK, 3)), 3);
  EXPECT_EQ(Rows(4), "n2|n3|n4|n5") << "the three newest lines that left, then the screen";
  EXPECT_EQ(LOWORD(View(STVIEW_SCROLL, 5)), 3) << "no further back than the oldest line";
  EXPECT_EQ(LOWORD(View(STVIEW_SCROLL, -2)), 1);
  EXPECT_EQ(Rows(4), "n4|n5|n6|n7");

  // Output brings the view back; the screen's own rows were never touched.
  Run({Write("x")});
  EXPECT_EQ(LOWORD(View(STVIEW_GET)), 0);
  EXPECT_EQ(Rows(4), "n5|n6|n7|x");
}

// The ring and the screen trade row buffers: after the ring wrapped several
// times, a new ring length and a column switch each leave the screen's text
// and every buffer whole.
TEST_F(HistoryTest, ReplacingTheRingOrTheBufferKeepsTheScreenWhole) {
  Make(4, 80);
  Send(STM_SETMODE, STMODE_HISTORY, 2);
  Run(ScrollLines(0, 9, 4));
  EXPECT_EQ(Rows(4), "n6|n7|n8|");
  Send(STM_SETMODE, STMODE_HISTORY, 5);  // rows living in the old ring go home first
  EXPECT_EQ(Kept(), 0);
  EXPECT_EQ(Rows(4), "n6|n7|n8|");
  Run(ScrollLines(9, 7, 4));
  View(STVIEW_BACK, 5);
  EXPECT_EQ(Rows(4), "n8|n9|n10|n11");
  View(STVIEW_BACK, 0);

  Run({Cmd(STCMD_COLUMNS, 132)});
  EXPECT_EQ(Kept(), 0);
  Run(ScrollLines(20, 6, 4));
  View(STVIEW_BACK, 5);
  EXPECT_EQ(Rows(4), "||n20|n21") << "the blank rows the switch left, then the new lines";
  View(STVIEW_BACK, 0);
  EXPECT_EQ(Rows(4), "n23|n24|n25|");
  // Each row is its own buffer: writing one changes no other.
  Run({Goto(1, 1), Write("only")});
  EXPECT_EQ(Rows(4), "only|n24|n25|");
  View(STVIEW_BACK, 5);
  EXPECT_EQ(Rows(4), "||n20|n21");
}

}  // namespace
}  // namespace screentest
