// Editing the cells in place: erasing, deleting characters, inserting and
// deleting lines, tab stops, renditions and the character set, and the two
// test patterns (alignment and the character-set display).
#include <algorithm>
#include <cstring>

#include "screen/ops.h"

namespace {

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// The cursor row's band from x0 to x1.
RECT RowBand(const SCREENINFO* s, int x0, int x1) {
  return Rect(x0, s->curY, x1, s->curY + s->cyChar);
}

void EraseRows(SCREENINFO* s, int first, int last) {
  for (int r = first; r < last; ++r) FillCells(s->rowTable[r], kBlankCell, s->nCols);
}

// The rows from the cursor row to the bottom margin: where lines are
// inserted and deleted. False when the cursor is outside the region.
bool LineSpan(const SCREENINFO* s, LPARAM lParam, int* n) {
  if (s->curRow < s->regionTop || s->curRow > s->regionBottom) return false;
  *n = std::min<int>(LOWORD(lParam), s->regionBottom - s->curRow + 1);
  return true;
}

void ScrollLines(SCREENINFO* s, int dy) {
  s->curCol = s->curX = 0;
  RECT rc = Rect(0, s->curY, s->rcView.cxScreen, (s->regionBottom + 1) * s->cyChar);
  ScrollRect(s, &rc, rc, 0, dy);
}

// Renditions: what each parameter sets and clears in the attribute byte.
struct Rendition {
  WORD parameter;
  BYTE set, clear;
};
constexpr Rendition kRenditions[] = {
    {0, 0, static_cast<BYTE>(~ATTR_GRAPHICS)},  // the character set is no rendition
    {1, ATTR_BOLD, 0},
    {4, ATTR_UNDERLINE, 0},
    {5, ATTR_BLINK, 0},
    {7, ATTR_REVERSE, 0},
    {8, ATTR_INVISIBLE, 0},
    {22, 0, ATTR_BOLD},
    {24, 0, ATTR_UNDERLINE},
    {25, 0, ATTR_BLINK},
    {27, 0, ATTR_REVERSE},
    {28, 0, ATTR_INVISIBLE},
};

void SetAttrByte(SCREENINFO* s, BYTE a) { s->attr = static_cast<UINT16>(a << 8); }

// Fills every cell with successive values of `next` and shows the result
// with the cursor at home.
template <typename Next>
void FillPattern(SCREENINFO* s, Next&& next) {
  for (int r = 0; r < s->nRows; ++r)
    for (int c = 0; c < s->nCols; ++c) s->rowTable[r][c] = next();
  RepaintRect(s, nullptr);
  MoveCursorTo(s, 0, 0);
}

}  // namespace

// ---- Erasing: erased cells become plain blanks; the cursor stays -----------------

void OpEraseEol(SCREENINFO* s, LPARAM) {
  FillCells(s->rowTable[s->curRow] + s->curCol, kBlankCell, s->nCols - s->curCol);
  RECT rc = RowBand(s, s->curX, s->rcView.cxScreen);
  RepaintRect(s, &rc);
}

void OpEraseEos(SCREENINFO* s, LPARAM) {
  OpEraseEol(s, 0);
  EraseRows(s, s->curRow + 1, s->nRows);
  RECT rc = Rect(0, s->curY + s->cyChar, s->rcView.cxScreen, s->rcView.cyScreen);
  RepaintRect(s, &rc);
}

void OpEraseBol(SCREENINFO* s, LPARAM) {
  FillCells(s->rowTable[s->curRow], kBlankCell, s->curCol + 1);
  RECT rc = RowBand(s, 0, (s->curCol + 1) * s->cxChar);
  RepaintRect(s, &rc);
}

void OpEraseBos(SCREENINFO* s, LPARAM) {
  EraseRows(s, 0, s->curRow);
  RECT rc = Rect(0, 0, s->rcView.cxScreen, s->curY);
  RepaintRect(s, &rc);
  OpEraseBol(s, 0);
}

void OpEraseLine(SCREENINFO* s, LPARAM) {
  EraseRows(s, s->curRow, s->curRow + 1);
  RECT rc = RowBand(s, 0, s->rcView.cxScreen);
  RepaintRect(s, &rc);
}

void OpEraseScreen(SCREENINFO* s, LPARAM) {
  EraseRows(s, 0, s->nRows);
  RepaintRect(s, nullptr);
}

// ---- Characters and lines ----------------------------------------------------------

void OpDelChar(SCREENINFO* s, LPARAM lParam) {
  int n = std::min<int>(LOWORD(lParam), s->nCols - s->curCol);
  if (n == 0) return;
  uint16_t* row = s->rowTable[s->curRow];
  std::memmove(row + s->curCol, row + s->curCol + n,
               static_cast<size_t>(s->nCols - s->curCol - n) * sizeof *row);
  FillCells(row + s->nCols - n, kBlankCell, n);
  RECT rc = RowBand(s, s->curX, s->rcView.cxScreen);
  ScrollRect(s, &rc, rc, -n * s->cxChar, 0);
}

// The rows that fall off the bottom margin come back, blank, at the cursor row.
void OpInsLine(SCREENINFO* s, LPARAM lParam) {
  int n;
  if (!LineSpan(s, lParam, &n)) return;
  uint16_t** first = s->rowTable + s->curRow;
  uint16_t** last = s->rowTable + s->regionBottom + 1;
  std::rotate(first, last - n, last);
  EraseRows(s, s->curRow, s->curRow + n);
  ScrollLines(s, n * s->cyChar);
}

// The deleted rows come back, blank, above the bottom margin.
void OpDelLine(SCREENINFO* s, LPARAM lParam) {
  int n;
  if (!LineSpan(s, lParam, &n)) return;
  uint16_t** first = s->rowTable + s->curRow;
  uint16_t** last = s->rowTable + s->regionBottom + 1;
  std::rotate(first, first + n, last);
  EraseRows(s, s->regionBottom - n + 1, s->regionBottom + 1);
  ScrollLines(s, -n * s->cyChar);
}

// ---- Tab stops, renditions, character set ----------------------------------------------

void InitTabStops(SCREENINFO* s) {
  for (int c = 0; c < SCREEN_MAXCOLS; ++c) s->tabStops[c] = (c > 0 && c % 8 == 0) ? 'T' : ' ';
}

void OpTabStop(SCREENINFO* s, LPARAM lParam) {
  if (LOWORD(lParam))
    s->tabStops[s->curCol] = 'T';
  else if (HIWORD(lParam) == 0)
    s->tabStops[s->curCol] = ' ';
  else if (HIWORD(lParam) == 3)
    std::memset(s->tabStops, ' ', sizeof s->tabStops);
}

void OpAttribute(SCREENINFO* s, LPARAM lParam) {
  for (const Rendition& r : kRenditions)
    if (r.parameter == LOWORD(lParam)) {
      BYTE a = AttrByte(s->attr);
      SetAttrByte(s, static_cast<BYTE>((a & ~r.clear) | r.set));
      return;
    }
}

void OpCharset(SCREENINFO* s, LPARAM lParam) {
  BYTE a = AttrByte(s->attr);
  SetAttrByte(s, static_cast<BYTE>(LOWORD(lParam) ? (a | ATTR_GRAPHICS) : (a & ~ATTR_GRAPHICS)));
}

// ---- Test patterns ----------------------------------------------------------------------

void OpAlign(SCREENINFO* s, LPARAM) {
  FillPattern(s, [] { return uint16_t{0x0045}; });  // 'E' without attributes
}

void OpShowCharset(SCREENINFO* s, LPARAM) {
  BYTE code = 0;
  FillPattern(s, [&] { return uint16_t{code++}; });  // 0..255, then again from 0
}

// ---- Reset ---------------------------------------------------------------------------------

// What a full reset of the terminal leaves on the screen: the whole screen
// as region, origin mode and insert mode off, tab stops every eight
// columns, no renditions in the normal set, every cell blank, the cursor
// home and saved there. The modes of the settings (wrap, smooth scrolling,
// margin bell, colours) are the emulator's to set.
void OpReset(SCREENINFO* s, LPARAM) {
  OpOrigin(s, 0);
  OpRegion(s, 0);
  InitTabStops(s);
  s->attr = 0;
  s->insertMode = 0;
  s->savedRow = s->savedCol = s->savedAttr = 0;
  OpEraseScreen(s, 0);
  MoveCursorTo(s, 0, 0);
}
