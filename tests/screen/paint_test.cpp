// Painting from the cells: whole rows in runs of one attribute byte, trailing
// plain blanks skipped, the colours and per-run fonts of the attributes, and
// the pixels that reach the backing store.
#include "screen_fixture.h"

namespace screentest {
namespace {

constexpr COLORREF kInverseText = RGB(0, 0, 0);          // complement of white
constexpr COLORREF kInverseBack = RGB(255, 255, 127);    // complement of navy

// The parts of a recorded text call that matter here, in a form that can be compared and printed
// as a whole.
struct TextRun {
  std::string text;
  int left, right;  // pixels
  COLORREF textColor, bkColor;
  int weight;
  bool operator==(const TextRun&) const = default;
};
// Lets a failed comparison print its runs. The colours are in hex with blue as the highest byte,
// as COLORREF stores them, and the stream goes back to decimal for the weight.
std::ostream& operator<<(std::ostream& o, const TextRun& r) {
  return o << "'" << r.text << "' " << r.left << ".." << r.right << " " << std::hex << r.textColor << "/"
           << r.bkColor << std::dec << " w" << r.weight;
}

// The steps fill the cells; row0 lists the text calls that a later repaint of the screen must
// make, from left to right.
struct PaintCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<TextRun> row0;  // the text runs that repainting row 0 makes
};

std::vector<Step> Alternating() {
  std::vector<Step> steps;
  for (int c = 0; c < 80; ++c) {
    // Parameter 1 turns bold on and 22 turns it off, so odd columns are bold and neighbouring
    // cells never share an attribute byte.
    steps.push_back(Cmd(STCMD_ATTRIBUTE, c % 2 ? 1 : 22));
    steps.push_back(Write("x"));
  }
  return steps;
}

std::vector<TextRun> AlternatingRuns() {
  std::vector<TextRun> runs;
  // The matching runs are one cell wide: cell c covers the pixels from c * 8 to c * 8 + 8.
  for (int c = 0; c < 80; ++c) runs.push_back({"x", c * 8, c * 8 + 8, kText, kBack, c % 2 ? FW_BOLD : FW_NORMAL});
  return runs;
}

TEST_F(ScreenTest, RepaintingDrawsWholeRowsInAttributeRuns) {
  // Only blanks without attributes at the end of a row are skipped. "hi  there" keeps its inner
  // blanks and ends at 9 * 8 = 72, but a reverse space in column 79 makes the 79 plain blanks
  // before it count, from 0 to 632. Highlighted blanks carry an attribute and are drawn to the
  // edge at 640. Runs split on the attribute byte, not on the colour: the reverse "b" inside the
  // highlight is a run of its own although it looks like its neighbours.
  const PaintCase cases[] = {
      {"a blank row draws nothing", {}, {}},
      {"trailing plain blanks are skipped", {Write("hi  there"), Write("   ")}, {{"hi  there", 0, 72, kText, kBack, 400}}},
      {"one run per cell when attributes alternate", Alternating(), AlternatingRuns()},
      {"a reverse space in the last column is drawn up to it",
       {Goto(1, 80), Cmd(STCMD_ATTRIBUTE, 7), Write(" ")},
       {{std::string(79, ' '), 0, 632, kText, kBack, 400}, {" ", 632, 640, kBack, kText, 400}}},
      {"highlighted rows show complemented colours over the full width",
       {Write("ab"), {STM_INVERTLINES, 0, MAKELPARAM(0, 0), {}}},
       {{"ab" + std::string(78, ' '), 0, 640, kInverseText, kInverseBack, 400}}},
      {"reverse video inside a highlight is not shown",
       {Write("a"), Cmd(STCMD_ATTRIBUTE, 7), Write("b"), {STM_INVERTLINES, 0, MAKELPARAM(0, 0), {}}},
       {{"a", 0, 8, kInverseText, kInverseBack, 400},
        {"b", 8, 16, kInverseText, kInverseBack, 400},
        {std::string(78, ' '), 16, 640, kInverseText, kInverseBack, 400}}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(c.steps);
    // Writing draws at once, so recording starts after the steps and holds only the repaint.
    Record();
    Repaint();
    std::vector<TextRun> row0;
    for (const GdiRecord& t : Records(GdiRecord::Text)) {
      EXPECT_EQ(t.rect.top, 0) << "only row 0 has content";
      row0.push_back({t.text, t.rect.left, t.rect.right, t.textColor, t.bkColor, t.font.lfWeight});
    }
    EXPECT_EQ(row0, c.row0);
    // The background is filled even when no text is drawn, which is what makes it possible to skip
    // blank cells.
    EXPECT_FALSE(Records(GdiRecord::Fill).empty());
  }
}

TEST_F(ScreenTest, OnlyRowsInTheUpdateAreaAreDrawnButEachOneWhole) {
  Run({Goto(6, 1), Write("hello world"), Goto(7, 1), Write("next")});
  Record();
  // This covers one cell, column 2 of row 5, whose band is y = 75 to 90. The row is still drawn
  // from column 0, 11 * 8 = 88 pixels wide, while row 6, which starts at y = 90, is not drawn at
  // all.
  RECT rc{16, 80, 24, 85};
  InvalidateRect(hwnd, &rc, FALSE);
  UpdateWindow(hwnd);
  std::vector<GdiRecord> texts = Records(GdiRecord::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "hello world");
  EXPECT_EQ(R(texts[0].rect), (Rect{0, 75, 88, 90}));
  std::vector<GdiRecord> fills = Records(GdiRecord::Fill);
  ASSERT_EQ(fills.size(), 1u);  // invalidated without erasing: the paint fills it
  EXPECT_EQ(R(fills[0].rect), (Rect{16, 80, 24, 85}));
  EXPECT_EQ(fills[0].bkColor, kBack);
}

TEST_F(ScreenTest, BoldUnderlinedAndGraphicsRunsGetAFontOfTheirOwn) {
  // Each attribute changes one property of the font and they combine freely.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int weight, underline, charset;
  } cases[] = {
      {"plain", {}, FW_NORMAL, 0, ANSI_CHARSET},
      {"bold", {Cmd(STCMD_ATTRIBUTE, 1)}, FW_BOLD, 0, ANSI_CHARSET},
      {"underline", {Cmd(STCMD_ATTRIBUTE, 4)}, FW_NORMAL, 1, ANSI_CHARSET},
      {"graphics", {Cmd(STCMD_CHARSET, 1)}, FW_NORMAL, 0, SYMBOL_CHARSET},
      {"all three", {Cmd(STCMD_CHARSET, 1), Cmd(STCMD_ATTRIBUTE, 4), Cmd(STCMD_ATTRIBUTE, 1)}, FW_BOLD, 1, SYMBOL_CHARSET},
      {"blink and invisible draw as plain", {Cmd(STCMD_ATTRIBUTE, 5), Cmd(STCMD_ATTRIBUTE, 8)}, FW_NORMAL, 0, ANSI_CHARSET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 80);
    Run(c.steps);
    Record();
    Run({Write("lqk")});  // drawn at once
    Repaint();            // and again from the cells
    std::vector<GdiRecord> texts = Records(GdiRecord::Text);
    ASSERT_EQ(texts.size(), 2u);
    for (const GdiRecord& t : texts) {
      EXPECT_EQ(t.text, "lqk");
      EXPECT_EQ(t.font.lfWeight, c.weight);
      EXPECT_EQ(t.font.lfUnderline, c.underline);
      EXPECT_EQ(t.font.lfCharSet, c.charset);
      // The size stays the same in each variant, so that runs keep to the grid of cells.
      EXPECT_EQ(t.font.lfWidth, 8);
      EXPECT_EQ(t.font.lfHeight, 13);
      EXPECT_STREQ(t.font.lfFaceName, "DejaVu Sans Mono");
    }
    // The base font description must come out of the drawing unchanged, or the next plain run
    // would inherit a run's weight, underline or character set.
    EXPECT_EQ(info.logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(info.logFont.lfUnderline, 0);
    EXPECT_EQ(info.logFont.lfCharSet, ANSI_CHARSET);
  }
}

TEST_F(ScreenTest, ColourChangeReplacesTheBrushAndRepaintsLater) {
  Run({Write("a")});
  Record();
  // The message takes a pointer to two colours, the text first and then the background.
  COLORREF colors[2] = {RGB(0, 255, 0), RGB(40, 0, 0)};
  Send(STM_SETMODE, STMODE_COLORS, reinterpret_cast<LPARAM>(colors));
  EXPECT_EQ(info.rgbText, colors[0]);
  EXPECT_EQ(info.rgbBackground, colors[1]);
  std::vector<GdiRecord> inv = Records(GdiRecord::Invalidate);
  ASSERT_EQ(inv.size(), 1u);
  EXPECT_TRUE(inv[0].erase);
  // The change itself draws no text; that waits for the UpdateWindow below.
  EXPECT_TRUE(Records(GdiRecord::Text).empty());
  UpdateWindow(hwnd);
  std::vector<GdiRecord> texts = Records(GdiRecord::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].textColor, colors[0]);
  EXPECT_EQ(texts[0].bkColor, colors[1]);
  // Cell column 75, row 20 is blank, so the pixel shows the erased background and with it the new
  // brush.
  EXPECT_EQ(plat::testing::GetStorePixel(hwnd, 600, 300), colors[1]);
}

TEST_F(ScreenTest, PixelsReachTheBackingStore) {
  // A reverse space in the top right corner, then a newline on the last row, which scrolls the
  // screen up by one.
  Run({Goto(1, 80), Cmd(STCMD_ATTRIBUTE, 7), Write(" "), Cmd(STCMD_ATTRIBUTE, 0), Goto(24, 1), Write("x"),
       Cmd(STCMD_NEWLINE, 1)});
  // The row with the reverse space scrolled off the top; the new bottom row is background.
  EXPECT_EQ(plat::testing::GetStorePixel(hwnd, 636, 7), kBack);
  // The x written on row 23 has moved up with the scroll.
  EXPECT_EQ(Cell(22, 0), 'x');
  Run({Goto(1, 80), Cmd(STCMD_ATTRIBUTE, 7), Write(" ")});
  // Pixel (636, 7) lies in the last cell of row 0. Reverse video swaps the colours, so a space
  // there shows the text colour.
  EXPECT_EQ(plat::testing::GetStorePixel(hwnd, 636, 7), kText);
  EXPECT_EQ(plat::testing::GetStorePixel(hwnd, 300, 23 * 15 + 7), kBack);
  // Reverse video was still on when the erase was sent, yet the cell has to come out in the plain
  // background colour.
  Run({Cmd(STCMD_ERASESCREEN, 0)});
  EXPECT_EQ(plat::testing::GetStorePixel(hwnd, 636, 7), kBack);
}

}  // namespace
}  // namespace screentest
