// Painting: update regions, BeginPaint/EndPaint, forced updates and window
// scrolling.
//
// A window's `update` region is the part of its client area that must be
// painted again; `erasePending` says whether its background must be erased
// first. The queue hands out WM_PAINT while the region is not empty;
// BeginPaint takes the region over as the clipping region of its context.
#include <algorithm>

#include "core/backend.h"
#include "core/window.h"
#include "gdi/dc.h"
#include "gdi/record.h"
#include "gdi/surface.h"

using namespace plat;

namespace {

RECT clientOf(const Window* w) { return RECT{0, 0, w->w, w->h}; }

// The window's update region grew: the queue may have a window to paint,
// or the next frame has. The frame is asked for once, when the region
// stops being empty (a frame's painting empties it again).
void updateGrew(Window* w, bool wasEmpty) {
  notePaintChange();
  if (wasEmpty && paintsByFrame(w)) backend::framePaintWanted();
}

// paintChanges when a pass last left no frame-painted window with anything
// to paint.
unsigned long framesPaintedAt = ~0UL;

bool paintable(const Window* w) { return !w->update.empty() && !w->destroying && w->redraw && reallyVisible(w); }

void paintFrames(Window* w) {
  if (paintsByFrame(w) && paintable(w)) SendMessage(w->handle, WM_PAINT, 0, 0);
  for (Window* c : w->children) paintFrames(c);
}

// Sends WM_ERASEBKGND with a context clipped to `clip`; true when the window
// erased (the message returned nonzero).
bool erase(Window* w, const Region& clip) {
  HDC hdc = gdi::newDC(w, clip);
  LRESULT done = SendMessage(w->handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  gdi::freeDC(hdc);
  return done != 0;
}

void recordInvalidate(const Window* w, const RECT& rc, bool withErase) {
  testing::GdiRecord r = gdi::blankRecord(testing::GdiRecord::Invalidate, w->handle);
  r.rect = rc;
  r.erase = withErase;
  gdi::record(r);
}

void recordScroll(const Window* w, const RECT& area, const RECT& clip, int dx, int dy) {
  testing::GdiRecord r = gdi::blankRecord(testing::GdiRecord::Scroll, w->handle);
  r.rect = area;
  r.clip = clip;
  r.dx = dx;
  r.dy = dy;
  gdi::record(r);
}

// The pending update inside `area` moves with the pixels (what falls out of
// the area is dropped); the rest stays where it is.
void offsetUpdate(Window* w, const RECT& area, int dx, int dy) {
  if (!w->update.intersects(area)) return;
  static Region inside;
  inside = w->update;
  inside.clipTo(area);
  if (inside.empty()) return;
  w->update.subtract(area);
  inside.offset(dx, dy);
  inside.clipTo(area);
  for (const RECT& r : inside.rects()) w->update.add(r);
  updateGrew(w, false);
}

}  // namespace

bool plat::paintsByFrame(const Window* w) { return w->cls && (w->cls->style & CS_FRAMEPAINT); }

bool plat::backend::frameWindowsToPaint() { return paintChanges != framesPaintedAt; }

void plat::backend::paintFrameWindows() {
  if (!frameWindowsToPaint()) return;
  // A window's painting may invalidate another; what that leaves is found
  // by the next frame's pass.
  unsigned long before = paintChanges;
  for (Window* t : topLevelWindows()) paintFrames(t);
  framesPaintedAt = paintChanges == before ? before : ~0UL;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = fromHandle(hwnd);
  if (!w || !ps) return nullptr;
  w->update.clipTo(clientOf(w));
  bool needErase = w->erasePending;
  bool nothing = w->update.empty();
  *ps = PAINTSTRUCT{};
  ps->hdc = gdi::newDC(w, w->update);
  ps->rcPaint = w->update.bounds();
  w->update.clear();
  w->erasePending = false;

  // fErase reports whether erasing is still to be done: not when nobody
  // asked for it, nor when the window's WM_ERASEBKGND did it.
  ps->fErase = FALSE;
  if (needErase && !nothing) {
    LRESULT done = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
    ps->fErase = done ? FALSE : TRUE;
  }
  return ps->hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
  // What was drawn already reached the store's damage; releasing the
  // context is all that is left.
  if (ps) gdi::freeDC(ps->hdc);
}

void InvalidateRect(HWND hwnd, const RECT* rc, BOOL withErase) {
  Window* w = fromHandle(hwnd);
  if (!w) return;
  RECT client = clientOf(w);
  RECT r = rc ? rectIntersect(*rc, client) : client;
  if (gdi::recording()) recordInvalidate(w, rc ? *rc : client, withErase != 0);
  if (rectEmpty(r)) return;
  bool wasEmpty = w->update.empty();
  w->update.add(r);
  updateGrew(w, wasEmpty);
  if (withErase) w->erasePending = true;
}

void ValidateRect(HWND hwnd, const RECT* rc) {
  Window* w = fromHandle(hwnd);
  if (!w) return;
  if (rc) w->update.subtract(*rc); else w->update.clear();
  if (w->update.empty()) w->erasePending = false;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL withErase) {
  Window* w = fromHandle(hwnd);
  if (!w) {
    if (rc) *rc = RECT{0, 0, 0, 0};
    return FALSE;
  }
  w->update.clipTo(clientOf(w));
  bool any = !w->update.empty();
  if (rc) *rc = any ? w->update.bounds() : RECT{0, 0, 0, 0};
  if (any && withErase && w->erasePending && erase(w, w->update)) w->erasePending = false;
  return any ? TRUE : FALSE;
}

void UpdateWindow(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  if (!w || w->destroying || !w->redraw || !reallyVisible(w)) return;
  w->update.clipTo(clientOf(w));
  if (w->update.empty()) return;
  SendMessage(hwnd, WM_PAINT, 0, 0);
}

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* w = fromHandle(hwnd);
  if (!w) return;
  RECT client = clientOf(w);
  RECT s = scroll ? rectIntersect(*scroll, client) : client;
  RECT k = clip ? rectIntersect(*clip, client) : client;
  RECT area = rectIntersect(s, k);
  if (gdi::recording()) recordScroll(w, scroll ? *scroll : client, clip ? *clip : client, dx, dy);
  if (rectEmpty(area) || (dx == 0 && dy == 0)) return;
  bool wasEmpty = w->update.empty();
  // Farther than the area reaches is as far as it matters (and keeps the
  // arithmetic below in range).
  dx = std::clamp(dx, -(area.right - area.left), area.right - area.left);
  dy = std::clamp(dy, -(area.bottom - area.top), area.bottom - area.top);

  // An area that will all be painted again stays so: its pixels are not
  // worth moving, and the update region, moved within it and joined by the
  // part uncovered, is the same region (a stream scrolls many lines between
  // two frames).
  if (w->update.covers(area)) {
    w->erasePending = true;
    updateGrew(w, wasEmpty);
    return;
  }
  if (w->surface && gdi::drawPixels()) {
    store::scroll(*w->surface, area, dx, dy);
    backend::storeChanged(w, area);
  }
  offsetUpdate(w, area, dx, dy);

  // The part of the area that no moved pixel covers is painted again.
  RECT moved = rectIntersect(RECT{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy}, area);
  static Region uncovered;
  uncovered.clear();
  uncovered.add(area);
  uncovered.subtract(moved);
  for (const RECT& r : uncovered.rects()) w->update.add(r);
  if (!uncovered.empty()) w->erasePending = true;
  updateGrew(w, wasEmpty);
}
