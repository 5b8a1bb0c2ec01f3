// The cell buffer as a whole: allocating it, its row table, the column
// switch that replaces it, the horizontal view, and the row copy and row
// highlight of the Copy dialog.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "screen/ops.h"

namespace {

bool failNextAllocation = false;

}  // namespace

void ScreenFailNextAllocation() { failNextAllocation = true; }

uint16_t* AllocateCells(int count) {
  if (failNextAllocation || count <= 0) {
    failNextAllocation = false;
    return nullptr;
  }
  uint16_t* cells = new (std::nothrow) uint16_t[static_cast<size_t>(count)];
  if (cells) FillCells(cells, kBlankCell, count);
  return cells;
}

void FreeCells(SCREENINFO* s) {
  delete[] s->hCells;
  s->hCells = nullptr;
  std::fill(std::begin(s->rowTable), std::end(s->rowTable), nullptr);
}

void BuildRowTable(SCREENINFO* s) {
  for (int r = 0; r < s->nRows; ++r) s->rowTable[r] = s->hCells + r * s->nCols;
  ResetHistoryLines(s);
}

// Erasing fills whole rows for nearly every request a full-screen program
// makes: blanks are copied from a row of them, other values go four at a
// time.
const uint16_t* BlankRow() {
  static const auto kBlankRow = [] {
    std::array<uint16_t, SCREEN_MAXCOLS> r;
    r.fill(kBlankCell);
    return r;
  }();
  return kBlankRow.data();
}

void FillCells(uint16_t* cells, uint16_t value, int count) {
  if (count <= 0) return;
  if (value == kBlankCell) {
    for (int i = 0; i < count; i += SCREEN_MAXCOLS) {
      size_t n = static_cast<size_t>(std::min(SCREEN_MAXCOLS, count - i));
      std::memcpy(cells + i, BlankRow(), n * sizeof *cells);
    }
    return;
  }
  const uint64_t four = 0x0001000100010001ull * value;
  int i = 0;
  for (; i + 4 <= count; i += 4) std::memcpy(cells + i, &four, sizeof four);
  for (; i < count; ++i) cells[i] = value;
}

// The view moves by whole cells; the shell keeps the column within the
// hidden-column count, and a larger one shows the last column at least.
void OpHScroll(SCREENINFO* s, LPARAM lParam) {
  int first = std::min<int>(LOWORD(lParam), s->nCols - 1);
  s->rcView.xView = static_cast<INT16>(-(first * s->cxChar));
  MoveWindow(s->hwndScreen, s->rcView.xView, s->rcView.yView, s->rcView.cxScreen,
             s->rcView.cyScreen, TRUE);
}

// A new blank buffer and the font of the new column mode. Without memory
// the bell sounds and everything stays as it was. The windows keep their
// sizes: the shell follows with STM_RESIZE.
void OpColumns(SCREENINFO* s, LPARAM lParam) {
  int cols = LOWORD(lParam) == 132 ? 132 : 80;
  uint16_t* cells = AllocateCells(s->nRows * cols);
  if (!cells) {
    MessageBeep(0);
    return;
  }
  SetUpFont(s, s->hwndScreen, cols);
  FreeCells(s);
  s->hCells = cells;
  s->nCols = static_cast<INT16>(cols);
  s->nCells = static_cast<INT16>(s->nRows * cols);
  BuildRowTable(s);

  s->rcView.cxScreen = static_cast<INT16>(s->cxChar * cols);
  s->rcView.cyScreen = static_cast<INT16>(s->nRows * s->cyChar);
  s->regionTop = s->originTop = 0;
  s->regionBottom = s->originBottom = static_cast<INT16>(s->nRows - 1);
  s->rcScroll = RECT{0, 0, s->rcView.cxScreen, s->rcView.cyScreen};
  s->curRow = s->curCol = s->curX = s->curY = 0;
  s->rcView.xView = s->rcView.yView = 0;
  InvalidateRect(s->hwndScreen, nullptr, TRUE);
}

// Each row of the view (the screen, or history lines while the view stands
// back) as text without its trailing spaces, followed by CR LF. Rows beyond
// the screen are not copied.
void CopyLines(const SCREENINFO* s, int first, int last, char* out) {
  if (!out) return;
  last = std::min(last, s->nRows - 1);
  for (int r = first; r <= last; ++r) {
    const uint16_t* row = LineCells(s, ViewLine(s, r));
    int end = s->nCols;
    while (end > 0 && TextOf(row[end - 1]) == ' ') --end;
    for (int c = 0; c < end; ++c) *out++ = TextOf(row[c]);
    *out++ = 13;
    *out++ = 10;
  }
}

void InvertLines(SCREENINFO* s, int first, int last) {
  if (first < 0 || last >= s->nRows || first > last) return;
  for (int r = first; r <= last; ++r) {
    uint16_t* row = LineCells(s, ViewLine(s, r));
    for (int c = 0; c < s->nCols; ++c) row[c] ^= ATTR_SELECTED << 8;
  }
  RECT rc{0, first * s->cyChar, s->rcView.cxScreen, (last + 1) * s->cyChar};
  InvalidateRect(s->hwndScreen, &rc, FALSE);
}
