// Cursor motion: absolute and relative moves, tabs, index and reverse index
// with jump or smooth scrolling of the region, the region itself, origin
// mode, and saving and restoring the cursor.
#include <algorithm>

#include "screen/ops.h"

namespace {

WORD Count(LPARAM lParam) { return LOWORD(lParam); }      // n: an unsigned 16-bit count
DWORD Repeats(LPARAM lParam) { return static_cast<DWORD>(lParam); }  // repeat: unsigned 32 bits

void SetRow(SCREENINFO* s, int row) {
  s->curRow = static_cast<INT16>(row);
  s->curY = static_cast<INT16>(row * s->cyChar);
}

void SetCol(SCREENINFO* s, int col) {
  s->curCol = static_cast<INT16>(col);
  s->curX = static_cast<INT16>(col * s->cxChar);
}

// A 1-based position word of STCMD_GOTO as a 0-based one. A word of
// 32768..65535 is a negative number: it means "as far as possible", the
// last row or column of the origin area. 0 means the first.
int PositionOf(WORD word) {
  int v = static_cast<INT16>(word);
  if (v < 0) return INT16_MAX;
  return std::max(v, 1) - 1;
}

// Moves the region's pixels by one line, in one jump or in steps of
// smoothStep pixels that each reach the screen.
void ScrollRegionPixels(SCREENINFO* s, int direction) {
  if (!s->smoothScroll) {
    ScrollRect(s, nullptr, s->rcScroll, 0, direction * s->cyChar);
    return;
  }
  int step = s->smoothStep > 0 ? s->smoothStep : s->cyChar;
  bool seen = IsWindowVisible(s->hwndScreen);
  for (int left = s->cyChar; left > 0; left -= step) {
    ScrollRect(s, nullptr, s->rcScroll, 0, direction * std::min(step, left));
    if (seen) GdiFlush();
  }
}

// Scrolls the region one line: up (direction -1) when the cursor is on the
// bottom margin, down (+1) on the top margin. Only row pointers move; the
// cursor row, which now holds the row that fell out, becomes blank.
void ScrollRegion(SCREENINFO* s, int direction) {
  // Only a line that leaves the whole screen goes into the history.
  if (direction < 0 && s->regionTop == 0 && s->regionBottom == s->nRows - 1) KeepScrolledLine(s);
  uint16_t** first = s->rowTable + s->regionTop;
  uint16_t** last = s->rowTable + s->regionBottom + 1;
  std::rotate(first, direction < 0 ? first + 1 : last - 1, last);
  FillCells(s->rowTable[s->curRow], kBlankCell, s->nCols);
  ScrollRegionPixels(s, direction);
}

// Beyond this many index steps nothing changes any more (the cursor has
// reached its last row and the region is blank), so a huge repeat count
// costs no more than a screenful.
DWORD IndexRepeats(const SCREENINFO* s, LPARAM lParam) {
  return std::min<DWORD>(Repeats(lParam), 2u * static_cast<DWORD>(s->nRows));
}

void Origin(SCREENINFO* s, UINT16 on) {
  s->originTop = on ? s->regionTop : 0;
  s->originBottom = on ? s->regionBottom : static_cast<INT16>(s->nRows - 1);
  s->originMode = on;
  MoveCursorTo(s, 0, 0);
}

}  // namespace

void MoveCursorTo(SCREENINFO* s, int row, int col) {
  s->wrapPending = 0;
  SetCol(s, std::clamp(col, 0, s->nCols - 1));
  // Every placement is limited to the bottom of the origin area. A restored
  // row may lie above the area (saved outside origin mode) and is kept.
  SetRow(s, std::clamp(row + s->originTop, 0, static_cast<int>(s->originBottom)));
  ShowCursorRow(s);
}

void IndexOnce(SCREENINFO* s) {
  if (s->curRow == s->regionBottom) {
    ScrollRegion(s, -1);
  } else if (s->curRow < s->nRows - 1) {
    SetRow(s, s->curRow + 1);
    ShowCursorRow(s);
  }
}

void OpHome(SCREENINFO* s, LPARAM) {
  MoveCursorTo(s, 0, 0);
}

void OpGoto(SCREENINFO* s, LPARAM lParam) {
  MoveCursorTo(s, PositionOf(LOWORD(lParam)), PositionOf(HIWORD(lParam)));
}

// Inside the region the cursor stops at the top margin, above it at row 0.
void OpUp(SCREENINFO* s, LPARAM lParam) {
  int d = s->curRow - s->regionTop;
  if (d == 0) return;
  int room = d > 0 ? d : s->curRow;
  SetRow(s, s->curRow - std::min<int>(Count(lParam), room));
  ShowCursorRow(s);
}

// Inside the region the cursor stops at the bottom margin, below it at the last row.
void OpDown(SCREENINFO* s, LPARAM lParam) {
  int d = s->regionBottom - s->curRow;
  if (d == 0) return;
  int room = d > 0 ? d : s->nRows - 1 - s->curRow;
  SetRow(s, s->curRow + std::min<int>(Count(lParam), room));
  ShowCursorRow(s);
}

void OpRight(SCREENINFO* s, LPARAM lParam) {
  SetCol(s, s->curCol + std::min<int>(Count(lParam), s->nCols - 1 - s->curCol));
}

void OpLeft(SCREENINFO* s, LPARAM lParam) {
  SetCol(s, s->curCol - std::min<int>(Count(lParam), s->curCol));
}

void OpCr(SCREENINFO* s, LPARAM lParam) {
  if (Repeats(lParam)) SetCol(s, 0);
}

void OpBackspace(SCREENINFO* s, LPARAM lParam) {
  SetCol(s, s->curCol - static_cast<int>(std::min<DWORD>(Repeats(lParam), s->curCol)));
}

// Each tab advances to the next stop, or to the last column.
void OpTab(SCREENINFO* s, LPARAM lParam) {
  int col = s->curCol;
  for (DWORD n = Repeats(lParam); n > 0 && col < s->nCols - 1; --n) {
    do ++col;
    while (col < s->nCols - 1 && s->tabStops[col] != 'T');
  }
  SetCol(s, col);
}

void OpIndex(SCREENINFO* s, LPARAM lParam) {
  for (DWORD n = IndexRepeats(s, lParam); n > 0; --n) IndexOnce(s);
}

void OpNewLine(SCREENINFO* s, LPARAM lParam) {
  for (DWORD n = IndexRepeats(s, lParam); n > 0; --n) {
    SetCol(s, 0);
    IndexOnce(s);
  }
}

void OpRevIndex(SCREENINFO* s, LPARAM) {
  if (s->curRow == s->regionTop) {
    ScrollRegion(s, +1);
  } else if (s->curRow > 0) {
    SetRow(s, s->curRow - 1);
    ShowCursorRow(s);
  }
}

// The saved row is a row of the whole screen, so that a restore puts the
// cursor back on it whether origin mode is on or off.
void OpSaveCursor(SCREENINFO* s, LPARAM lParam) {
  if (LOWORD(lParam)) {
    s->savedCol = static_cast<UINT16>(s->curCol);
    s->savedRow = static_cast<UINT16>(s->curRow);
    s->savedAttr = s->attr;
    return;
  }
  MoveCursorTo(s, s->savedRow - s->originTop, s->savedCol);
  s->attr = s->savedAttr;
}

void OpRegion(SCREENINFO* s, LPARAM lParam) {
  unsigned top = LOWORD(lParam), bottom = HIWORD(lParam);
  unsigned rows = static_cast<unsigned>(s->nRows);
  if (top > rows || bottom > rows) return;
  if (top == 0) top = 1;
  if (bottom == 0) bottom = rows;
  if (top >= bottom) return;  // a region has at least two rows
  s->regionTop = static_cast<INT16>(top - 1);
  s->regionBottom = static_cast<INT16>(bottom - 1);
  s->rcScroll.top = s->regionTop * s->cyChar;
  s->rcScroll.bottom = (s->regionBottom + 1) * s->cyChar;
  if (s->originMode)
    Origin(s, 1);
  else
    MoveCursorTo(s, 0, 0);
}

void OpOrigin(SCREENINFO* s, LPARAM lParam) { Origin(s, LOWORD(lParam)); }
