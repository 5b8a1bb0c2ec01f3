// The history: lines that scroll off the top of the whole screen are kept in
// a ring allocated once, and the view can stand back into them. The view
// shifts what the window shows by whole lines; the screen operations always
// work on the screen itself, so output first brings the view back.
#include <algorithm>
#include <cstring>
#include <new>

#include "screen/ops.h"

namespace {

uint16_t* RingLine(const SCREENHISTORY& h, LONG index) {
  return h.cells + static_cast<size_t>(index) * SCREEN_MAXCOLS;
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
  FreeHistory(s);
  if (lines == 0) return true;
  s->history.cells = new (std::nothrow) uint16_t[static_cast<size_t>(lines) * SCREEN_MAXCOLS];
  if (!s->history.cells) return false;
  s->history.capacity = lines;
  return true;
}

void FreeHistory(SCREENINFO* s) {
  delete[] s->history.cells;
  s->history.cells = nullptr;
  s->history.capacity = s->history.count = s->history.newest = 0;
}

void ClearHistory(SCREENINFO* s) {
  ClearSelection(s);
  ViewToBottom(s);
  if (s->history.count) NotifyView(s);
  s->history.count = 0;
}

// A copy of the row, no allocation: the oldest line gives up its place once
// the ring is full.
void KeepScrolledLine(SCREENINFO* s) {
  SCREENHISTORY& h = s->history;
  ++h.scrolled;
  if (h.capacity <= 0) return;
  h.newest = h.newest + 1 < h.capacity ? h.newest + 1 : 0;
  std::memcpy(RingLine(h, h.newest), s->rowTable[0], static_cast<size_t>(s->nCols) * sizeof(uint16_t));
  if (h.count < h.capacity) {
    ++h.count;
    NotifyView(s);
  }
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
  return RingLine(h, index);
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
