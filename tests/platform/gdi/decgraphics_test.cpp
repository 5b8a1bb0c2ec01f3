// The DEC special-graphics shapes of the symbol character set, rendered as
// cell masks: lines on the cell grid that meet their neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/fontservice.h"

namespace {

using plat::fontsvc::Realized;

const Realized* font(int height, int charset) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<INT16>(height);
  lf.lfCharSet = static_cast<BYTE>(charset);
  std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
  return plat::fontsvc::realize(lf);
}

struct Mask {
  int w, h;
  std::vector<uint8_t> px;
  uint8_t at(int x, int y) const { return px[y * w + x]; }
  int count() const {
    int n = 0;
    for (uint8_t v : px) n += v > 127;
    return n;
  }
};

Mask render(const Realized* f, unsigned char ch) {
  Mask m{f->cellWidth, f->cellHeight, std::vector<uint8_t>(f->cellWidth * f->cellHeight)};
  plat::fontsvc::renderCell(f, ch, m.px.data());
  return m;
}

TEST(DecGraphics, HorizontalLineFillsTheMiddleRow) {
  const Realized* f = font(13, SYMBOL_CHARSET);
  ASSERT_EQ(f->cellWidth, 8);
  ASSERT_EQ(f->cellHeight, 15);
  Mask m = render(f, 0x71);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) EXPECT_EQ(m.at(x, y), y == 7 ? 255 : 0) << x << "," << y;
}

// Which edges of the cell a box-drawing shape reaches: left, right, top, bottom.
struct Arms {
  unsigned char code;
  bool left, right, up, down;
};

TEST(DecGraphics, BoxShapesReachTheRightEdges) {
  const Arms table[] = {
      {0x6A, 1, 0, 1, 0}, {0x6B, 1, 0, 0, 1}, {0x6C, 0, 1, 0, 1}, {0x6D, 0, 1, 1, 0},
      {0x6E, 1, 1, 1, 1}, {0x71, 1, 1, 0, 0}, {0x74, 0, 1, 1, 1}, {0x75, 1, 0, 1, 1},
      {0x76, 1, 1, 1, 0}, {0x77, 1, 1, 0, 1}, {0x78, 0, 0, 1, 1},
  };
  for (int height : {10, 13, 24}) {
    const Realized* f = font(height, SYMBOL_CHARSET);
    Mask h = render(f, 0x71), v = render(f, 0x78);
    int lineRow = -1, lineColumn = -1;
    for (int y = h.h - 1; y >= 0; --y)
      if (h.at(0, y) == 255) lineRow = y;
    for (int x = v.w - 1; x >= 0; --x)
      if (v.at(x, 0) == 255) lineColumn = x;
    for (const Arms& a : table) {
      SCOPED_TRACE(testing::Message() << "height " << height << " code 0x" << std::hex << int(a.code));
      Mask m = render(f, a.code);
      int midY = -1, midX = -1;  // the line through the middle: row and column
      for (int y = 0; y < m.h && midY < 0; ++y)
        if (m.at(0, y) == 255 || m.at(m.w - 1, y) == 255) midY = y;
      for (int x = 0; x < m.w && midX < 0; ++x)
        if (m.at(x, 0) == 255 || m.at(x, m.h - 1) == 255) midX = x;
      if (a.left || a.right) {
        ASSERT_GE(midY, 0);
      }
      if (a.up || a.down) {
        ASSERT_GE(midX, 0);
      }
      if (midY >= 0) {
        EXPECT_EQ(m.at(0, midY) == 255, a.left);
        EXPECT_EQ(m.at(m.w - 1, midY) == 255, a.right);
      }
      if (midX >= 0) {
        EXPECT_EQ(m.at(midX, 0) == 255, a.up);
        EXPECT_EQ(m.at(midX, m.h - 1) == 255, a.down);
      }
      // Every horizontal arm runs through the row of the plain line, and
      // every vertical arm through the column of the plain vertical line,
      // so that neighbouring shapes join.
      if (a.left || a.right) {
        EXPECT_EQ(midY, lineRow);
      }
      if (a.up || a.down) {
        EXPECT_EQ(midX, lineColumn);
      }
    }
  }
}

TEST(DecGraphics, ScanLinesStepDownTheCell) {
  const Realized* f = font(13, SYMBOL_CHARSET);
  int previous = -1;
  for (unsigned char code : {0x6F, 0x70, 0x71, 0x72, 0x73}) {
    Mask m = render(f, code);
    int row = -1;
    for (int y = 0; y < m.h; ++y)
      if (m.at(0, y) == 255 && m.at(m.w - 1, y) == 255) row = row < 0 ? y : row;
    EXPECT_GT(row, previous) << std::hex << int(code);
    previous = row;
  }
  EXPECT_EQ(previous, 14);  // scan line 9 is the cell's last row
}

TEST(DecGraphics, SymbolsAndBlanks) {
  const Realized* g = font(13, SYMBOL_CHARSET);
  const Realized* n = font(13, ANSI_CHARSET);
  EXPECT_EQ(render(g, 0x5F).count(), 0);                    // blank, not an underscore
  EXPECT_GT(render(n, 0x5F).count(), 0);                    // the normal set's underscore
  Mask checker = render(g, 0x61);
  EXPECT_NE(checker.at(0, 0), checker.at(1, 0));
  EXPECT_EQ(checker.count(), checker.w * checker.h / 2 + (checker.w * checker.h) % 2);
  for (unsigned char code : {0x60, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x79, 0x7A, 0x7B,
                             0x7C, 0x7D, 0x7E})
    EXPECT_GT(render(g, code).count(), 0) << std::hex << int(code);
  // Outside 0x5F..0x7E the symbol set draws the ordinary glyphs.
  EXPECT_EQ(render(g, 'A').px, render(n, 'A').px);
}

}  // namespace
