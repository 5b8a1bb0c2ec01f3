// Writing characters at the cursor: the pending wrap at the right margin,
// the margin bell, insert mode, and marking the new characters for the next
// frame's painting.
#include <algorithm>
#include <cstring>

#include "screen/ops.h"

namespace {

// The bell rings when a character lands this many columns before the end
// of the line: column 72 of 80, column 124 of 132 (1-based).
constexpr int kBellDistance = 8;

// Stores the characters that fit between the cursor and the end of the line
// (pushing the rest of the line right in insert mode); returns how many.
int StoreSegment(SCREENINFO* s, const BYTE* p, int count) {
  uint16_t* row = s->rowTable[s->curRow];
  int c0 = s->curCol;
  int k = std::min(count, s->nCols - c0);
  if (s->insertMode)
    std::memmove(row + c0 + k, row + c0, static_cast<size_t>(s->nCols - c0 - k) * sizeof *row);
  // The cells are 16-bit and may alias the screen's own fields: what the
  // loop needs is read before it.
  const uint16_t attr = s->attr & 0xFF00;
  const int bellCol = s->nCols - 1 - kBellDistance;
  const bool bell = s->marginBell && c0 <= bellCol && bellCol < c0 + k;
  uint16_t* out = row + c0;
  int i = 0;
  for (; i + 8 <= k; i += 8) {  // in groups the compiler makes one vector step of
    BYTE group[8];
    std::memcpy(group, p + i, sizeof group);
    for (int j = 0; j < 8; ++j) out[i + j] = static_cast<uint16_t>(attr | group[j]);
  }
  for (; i < k; ++i) out[i] = static_cast<uint16_t>(attr | p[i]);
  if (bell) MessageBeep(0);
  return k;
}

// The new characters' cells are painted from the cells at the next frame;
// in insert mode the rest of the line moves right first.
void ShowSegment(SCREENINFO* s, int c0, int k) {
  RECT rc{c0 * s->cxChar, s->curY, s->rcView.cxScreen, s->curY + s->cyChar};
  if (s->insertMode) {
    ScrollRect(s, &rc, rc, k * s->cxChar, 0);
    return;
  }
  rc.right = (c0 + k) * s->cxChar;
  InvalidateRect(s->hwndScreen, &rc, FALSE);
}

// After filling the last column the cursor stays on it with a wrap pending.
void AdvanceCursor(SCREENINFO* s, int k) {
  int col = s->curCol + k;
  if (col < s->nCols) {
    s->curCol = static_cast<INT16>(col);
    s->curX = static_cast<INT16>(s->curX + k * s->cxChar);
    s->wrapPending = 0;
  } else {
    s->curCol = static_cast<INT16>(s->nCols - 1);
    s->curX = static_cast<INT16>(s->rcView.cxScreen - s->cxChar);
    s->wrapPending = 1;
  }
}

}  // namespace

void WriteChars(SCREENINFO* s, const BYTE* p, int count) {
  if (!p) return;
  while (count > 0) {
    if (s->wrapPending && s->autoWrap && s->curCol == s->nCols - 1) {
      s->curCol = s->curX = 0;
      IndexOnce(s);
      s->wrapPending = 0;
    }
    int c0 = s->curCol;
    int k = StoreSegment(s, p, count);
    ShowSegment(s, c0, k);
    AdvanceCursor(s, k);
    p += k;
    count -= k;
  }
}
