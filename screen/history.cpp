// The history: lines that scroll off the top of the whole screen are kept in
// a ring allocated once, and the view can stand back into them. The view
// shifts what the window shows by whole lines; the screen operations always
// work on the screen itself, so output first brings the view back.
//
// The ring and the screen share their line buffers: a row that scrolls off
// changes places with the ring's oldest line, so that keeping a line costs a
// pointer exchange. Every buffer is a screen row or a ring line, never both.
#include <algorithm>
#include <cstring>
#include <new>

#include "screen/ops.h"

namespace {

// Each ring line on its own cells, which follow the pointers in the block.
void GiveLinesTheirCells(SCREENHISTORY& h) {
  auto* cells = reinterpret_cast<uint16_t*>(h.lines + h.capacity);
  for (LONG i = 0; i < h.capacity; ++i) h.lines[i] = cells + static_cast<size_t>(i) * SCREEN_MAXCOLS;
}

// Before the ring's block goes, rows that live in it move back into the cell
// buffer, in screen order.
void TakeRowsHome(SCREENINFO* s) {
  static uint16_t rows[SCREEN_MAXROWS][SCREEN_MAXCOLS];
  size_t width = static_cast<size_t>(s->nCols) * sizeof(uint16_t);
  for (int r = 0; r < s->nRows; ++r) std::memcpy(rows[r], s->rowTable[r], width);
  for (int r = 0; r < s->nRows; ++r) s->rowTable[r] = s->hCells + r * s->nCols;
  for (int r = 0; r < s->nRows; ++r) std::memcpy(s->rowTable[r], rows[r], width);
}

LRESULT ViewState(const SCREENINFO* s) {
  return MAKELRESULT(static_cast<WORD>(s->history.viewBack), static_cast<WORD>(s->history.count));
}

// The rows the frame shows: a page of the view.
int PageRows(const SCREENINFO* s) {
  int rows = s->cyChar > 0 ? s->cyFrame / s->cyChar : 0;
  return std::clamp(rows, 1, static_cast<int>(s->nRows));
}

}  // namespace

bool AllocateHistory(SCREENINFO* s, int lines) {
  lines = std::clamp(lines, 0, kMaxHistoryLines);
  ClearHistory(s);
  if (s->history.lines && s->hCells) TakeRowsHome(s);
  FreeHistory(s);
  if (lines == 0) return true;
  size_t bytes = static_cast<size_t>(lines) * (sizeof(uint16_t*) + SCREEN_MAXCOLS * sizeof(uint16_t));
  s->history.lines = reinterpret_cast<uint16_t**>(new (std::nothrow) char[bytes]);
  if (!s->history.lines) return false;
  s->history.capacity = lines;
  GiveLinesTheirCells(s->history);
  return true;
}

void FreeHistory(SCREENINFO* s) {
  delete[] reinterpret_cast<char*>(s->history.lines);
  s->history.lines = nullptr;
  s->history.capacity = s->history.count = s->history.newest = 0;
}

void ResetHistoryLines(SCREENINFO* s) {
  ClearHistory(s);
  if (s->history.lines) GiveLinesTheirCells(s->history);
}

void ClearHistory(SCREENINFO* s) {
  ClearSelection(s);
  ViewToBottom(s);
  if (s->history.count) NotifyView(s);
  s->history.count = 0;
}

uint16_t* LineCells(const SCREENINFO* s, int64_t line) {
  const SCREENHISTORY& h = s->history;
  if (line >= h.scrolled) {
    int64_t row = line - h.scrolled;
    return row < s->nRows ? s->rowTable[row] : nullptr;
  }
  int64_t back = h.scrolled - line;  // 1: the newest line
  if (back > h.count) return nullptr;
  LONG index = h.newest - static_cast<LONG>(back - 1);
  if (index < 0) index += h.capacity;
  return h.lines[index];
}

// The pixels of the lines that stay in view move; only the lines that come
// into view are painted, so that a page costs at most one repaint of the
// window. The caret goes with the cursor's line (out of sight when that is
// below the window).
void SetViewBack(SCREENINFO* s, long back) {
  SCREENHISTORY& h = s->history;
  back = std::clamp<long>(back, 0, h.count);
  long delta = back - h.viewBack;
  if (delta == 0) return;
  h.viewBack = static_cast<LONG>(back);
  bool ours = HideCaret(s->hwndScreen);
  if (std::labs(delta) < s->nRows) {
    RECT all{0, 0, s->rcView.cxScreen, s->rcView.cyScreen};
    ScrollRect(s, &all, all, 0, static_cast<int>(delta) * s->cyChar);
  } else {
    RepaintRect(s, nullptr);
  }
  if (ours) {
    PlaceCaret(s);
    ShowCaret(s->hwndScreen);
  }
  NotifyView(s);
}

LRESULT ViewMessage(SCREENINFO* s, WPARAM code, LPARAM lParam) {
  long amount = static_cast<long>(static_cast<LONG>(lParam));
  switch (code) {
    case STVIEW_GET:
      s->history.notifyPending = FALSE;
      break;
    case STVIEW_BACK:
      SetViewBack(s, amount);
      break;
    case STVIEW_SCROLL:
      SetViewBack(s, s->history.viewBack + amount);
      break;
    case STVIEW_PAGE:
      SetViewBack(s, s->history.viewBack + amount * PageRows(s));
      break;
  }
  return ViewState(s);
}

void NotifyView(SCREENINFO* s) {
  if (s->history.notifyPending || !s->hwndParent) return;
  s->history.notifyPending = TRUE;
  PostMessage(s->hwndParent, STN_VIEW, 0, 0);
}
