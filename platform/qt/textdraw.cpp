// Rendering one character cell of a font as a coverage mask.
//
// Ordinary bytes are the face's glyphs of the Windows-1252 characters. In
// the symbol character set the codes 0x5F..0x7E are the DEC special
// graphics: the line-drawing shapes are drawn here on the cell grid (fonts'
// own box-drawing glyphs are often incomplete or off the grid, and lines must
// meet their neighbours exactly), the control-code symbols as two small
// letters, and the other symbols as the face's glyphs of those characters.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "qt/fonts.h"

namespace plat::fontsvc {
namespace {

// Windows-1252 0x80..0x9F; 0 where the code has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t unicodeOf(unsigned char ch) {
  if (ch < 0x20 || ch == 0x7F) return 0;  // control codes show as blank cells
  if (ch >= 0x80 && ch < 0xA0) return kCp1252High[ch - 0x80];
  return ch;
}

// ---- DEC special graphics ---------------------------------------------------

enum Arms : unsigned { Left = 1, Right = 2, Up = 4, Down = 8 };

enum class Shape { Blank, Diamond, Checker, Pair, Glyph, Lines, ScanLine };

struct DecEntry {
  Shape shape;
  unsigned arms;      // Lines: which arms from the centre
  int scan;           // ScanLine: 1, 3, 7 or 9 (5 is the horizontal line)
  const char* pair;   // Pair: the two letters
  char16_t glyph;     // Glyph: the character
};

// Codes 0x5F..0x7E in order.
const DecEntry kDec[32] = {
    {Shape::Blank, 0, 0, nullptr, 0},                      // 5F blank
    {Shape::Diamond, 0, 0, nullptr, 0},                    // 60 diamond
    {Shape::Checker, 0, 0, nullptr, 0},                    // 61 checkerboard
    {Shape::Pair, 0, 0, "HT", 0},                          // 62
    {Shape::Pair, 0, 0, "FF", 0},                          // 63
    {Shape::Pair, 0, 0, "CR", 0},                          // 64
    {Shape::Pair, 0, 0, "LF", 0},                          // 65
    {Shape::Glyph, 0, 0, nullptr, 0x00B0},                 // 66 degree
    {Shape::Glyph, 0, 0, nullptr, 0x00B1},                 // 67 plus-minus
    {Shape::Pair, 0, 0, "NL", 0},                          // 68
    {Shape::Pair, 0, 0, "VT", 0},                          // 69
    {Shape::Lines, Left | Up, 0, nullptr, 0},              // 6A lower-right corner
    {Shape::Lines, Left | Down, 0, nullptr, 0},            // 6B upper-right corner
    {Shape::Lines, Right | Down, 0, nullptr, 0},           // 6C upper-left corner
    {Shape::Lines, Right | Up, 0, nullptr, 0},             // 6D lower-left corner
    {Shape::Lines, Left | Right | Up | Down, 0, nullptr, 0},  // 6E crossing
    {Shape::ScanLine, 0, 1, nullptr, 0},                   // 6F scan line 1
    {Shape::ScanLine, 0, 3, nullptr, 0},                   // 70 scan line 3
    {Shape::Lines, Left | Right, 0, nullptr, 0},           // 71 horizontal line (scan 5)
    {Shape::ScanLine, 0, 7, nullptr, 0},                   // 72 scan line 7
    {Shape::ScanLine, 0, 9, nullptr, 0},                   // 73 scan line 9
    {Shape::Lines, Up | Down | Right, 0, nullptr, 0},      // 74 left tee
    {Shape::Lines, Up | Down | Left, 0, nullptr, 0},       // 75 right tee
    {Shape::Lines, Left | Right | Up, 0, nullptr, 0},      // 76 bottom tee
    {Shape::Lines, Left | Right | Down, 0, nullptr, 0},    // 77 top tee
    {Shape::Lines, Up | Down, 0, nullptr, 0},              // 78 vertical line
    {Shape::Glyph, 0, 0, nullptr, 0x2264},                 // 79 less or equal
    {Shape::Glyph, 0, 0, nullptr, 0x2265},                 // 7A greater or equal
    {Shape::Glyph, 0, 0, nullptr, 0x03C0},                 // 7B pi
    {Shape::Glyph, 0, 0, nullptr, 0x2260},                 // 7C not equal
    {Shape::Glyph, 0, 0, nullptr, 0x00A3},                 // 7D pound sign
    {Shape::Glyph, 0, 0, nullptr, 0x00B7},                 // 7E centred dot
};

struct Cell {
  uint8_t* px;
  int w, h;
  void fill(int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
    for (int y = y0; y < y1; ++y) std::memset(px + y * w + x0, 255, x1 > x0 ? x1 - x0 : 0);
  }
};

// Line thickness: one pixel up to medium sizes, more for large cells.
int lineWidth(int w, int h) { return std::max(1, std::min(h / 12, w / 6)); }

// The top row of the line through the middle; the same formula places the
// scan lines, so that scan line 5 and the box lines coincide.
int scanTop(int scan, int h, int t) { return ((scan - 1) * (h - t) + 4) / 8; }

void drawLines(Cell c, unsigned arms) {
  int t = lineWidth(c.w, c.h);
  int my = scanTop(5, c.h, t), mx = (c.w - t + 1) / 2;
  if (arms & Left) c.fill(0, my, mx + t, my + t);
  if (arms & Right) c.fill(mx, my, c.w, my + t);
  if (arms & Up) c.fill(mx, 0, mx + t, my + t);
  if (arms & Down) c.fill(mx, my, mx + t, c.h);
}

void drawChecker(Cell c) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.px[y * c.w + x] = ((x + y) & 1) ? 0 : 255;
}

// A filled diamond in the middle of the cell, edges smoothed by sampling
// each pixel 4 × 4 times.
void drawDiamond(Cell c) {
  double cx = c.w / 2.0, cy = c.h / 2.0;
  double rx = c.w * 0.42, ry = std::min(c.h * 0.36, rx * 1.6);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      int in = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          double dx = (x + (sx + 0.5) / 4 - cx) / rx, dy = (y + (sy + 0.5) / 4 - cy) / ry;
          if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 1.0) ++in;
        }
      c.px[y * c.w + x] = static_cast<uint8_t>(in * 255 / 16);
    }
}

// Draws with `paint` on a transparent image of the cell and takes its alpha.
template <typename Paint>
void paintCoverage(Cell c, Paint&& paint) {
  QImage img(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setPen(Qt::white);
    paint(p);
  }
  for (int y = 0; y < c.h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < c.w; ++x) c.px[y * c.w + x] = std::max(c.px[y * c.w + x], static_cast<uint8_t>(qAlpha(row[x])));
  }
}

void drawGlyph(Cell c, const qt::QtFont& f, char16_t u) {
  if (!u || u == ' ') return;
  paintCoverage(c, [&](QPainter& p) {
    p.setFont(f.font);
    p.drawText(QPointF(f.xOffset, f.tm.tmAscent), QString(QChar(u)));
  });
}

// A control-code symbol: the first letter at the top left, the second at
// the bottom right, as the terminals show them.
void drawPair(Cell c, const qt::QtFont& f, const char* pair) {
  paintCoverage(c, [&](QPainter& p) {
    p.setFont(f.small);
    QFontMetrics m(f.small);
    int second = c.w - m.horizontalAdvance(QLatin1Char(pair[1]));
    p.drawText(QPointF(0, m.ascent()), QString(QLatin1Char(pair[0])));
    p.drawText(QPointF(std::max(0, second), f.tm.tmAscent), QString(QLatin1Char(pair[1])));
  });
}

void drawDec(Cell c, const qt::QtFont& f, const DecEntry& e) {
  switch (e.shape) {
    case Shape::Blank: break;
    case Shape::Diamond: drawDiamond(c); break;
    case Shape::Checker: drawChecker(c); break;
    case Shape::Pair: drawPair(c, f, e.pair); break;
    case Shape::Glyph: drawGlyph(c, f, e.glyph); break;
    case Shape::Lines: drawLines(c, e.arms); break;
    case Shape::ScanLine: {
      int t = lineWidth(c.w, c.h), y = scanTop(e.scan, c.h, t);
      c.fill(0, y, c.w, y + t);
      break;
    }
  }
}

}  // namespace

void renderCell(const Realized* font, unsigned char ch, uint8_t* coverage) {
  const auto& f = *static_cast<const qt::QtFont*>(font);
  Cell c{coverage, f.cellWidth, f.cellHeight};
  std::memset(coverage, 0, static_cast<size_t>(c.w) * c.h);
  if (f.symbol && ch >= 0x5F && ch <= 0x7E)
    drawDec(c, f, kDec[ch - 0x5F]);
  else
    drawGlyph(c, f, unicodeOf(ch));
  if (f.tm.tmUnderlined) c.fill(0, f.underlineTop, c.w, f.underlineTop + f.underlineHeight);
  if (f.tm.tmStruckOut) {
    int t = lineWidth(c.w, c.h), y = scanTop(5, c.h, t);
    c.fill(0, y, c.w, y + t);
  }
}

}  // namespace plat::fontsvc
