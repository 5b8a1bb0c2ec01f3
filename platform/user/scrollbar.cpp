// Scroll bars of windows (SB_HORZ, SB_VERT) and scroll-bar controls (SB_CTL).
// The bar never moves by itself: it shows what the program set.
#include <algorithm>

#include "core/backend.h"
#include "core/window.h"

using namespace plat;

namespace {
ScrollBarState* stateOf(Window* w, int bar) {
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  if (bar == SB_VERT) return &w->vscroll;
  if (bar == SB_CTL) return (w->style & SBS_VERT) ? &w->vscroll : &w->hscroll;
  return nullptr;
}
}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Window* w = fromHandle(hwnd);
  ScrollBarState* s = stateOf(w, bar);
  if (!s) return 0;
  int old = s->pos;
  s->pos = std::clamp(pos, std::min(s->min, s->max), std::max(s->min, s->max));
  if (redraw) backend::applyScrollBar(w, bar);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollBarState* s = stateOf(fromHandle(hwnd), bar);
  return s ? s->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  Window* w = fromHandle(hwnd);
  ScrollBarState* s = stateOf(w, bar);
  if (!s) return;
  s->min = minPos;
  s->max = maxPos;
  s->pos = std::clamp(s->pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
  // A window's own bar appears and disappears with its range at once,
  // because that changes the client area.
  if (redraw || bar != SB_CTL) backend::applyScrollBar(w, bar);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  ScrollBarState* s = stateOf(fromHandle(hwnd), bar);
  if (minPos) *minPos = s ? s->min : 0;
  if (maxPos) *maxPos = s ? s->max : 0;
}
