// Device contexts: what is selected into them and where they may draw.
#pragma once

#include "core/region.h"
#include "gdi/surface.h"
#include "plat/gdi.h"

namespace plat {
struct Window;
}  // namespace plat

namespace plat::gdi {

struct GdiObject;

struct DC {
  bool inUse = false;
  Window* window = nullptr;  // null: the screen (measuring only, draws nothing)
  GdiObject* font = nullptr;
  GdiObject* brush = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  // Where drawing may land, in client coordinates: the update region for a
  // context from BeginPaint, the client area for one from GetDC.
  Region clip;
};

// The context of a handle, null unless live. The one asked for last is
// kept (drawing a run asks for the same one five or six times in a row),
// and that answer is inline.
extern HDC lastHandle;
extern DC* lastContext;
DC* findDC(HDC h);  // looks the handle up and keeps the answer
inline DC* dcOf(HDC h) { return h && h == lastHandle ? lastContext : findDC(h); }
HDC newDC(Window* w, const Region& clip);
HDC newDC(Window* w, const RECT& clip);  // clipped to one rectangle (empty: nowhere)
void freeDC(HDC h);

// The backing store a context draws into, or null (no window, no store, or
// the recorder asked for no pixels).
Surface* targetOf(const DC* dc);
HWND hwndOf(const DC* dc);

// Calls `fn` for each part of `rc` that the context may draw on, each part
// inside the store. Returns the bounds of what was visited.
template <typename Fn>
RECT forEachClip(const DC* dc, const Surface& s, const RECT& rc, Fn&& fn);

// Tells the toolkit that `rc` of the context's store changed.
void changed(const DC* dc, const RECT& rc);

// A window goes away: its contexts stay valid but draw nowhere.
void windowGone(Window* w);

}  // namespace plat::gdi

// ---- template -------------------------------------------------------------

namespace plat::gdi {
template <typename Fn>
RECT forEachClip(const DC* dc, const Surface& s, const RECT& rc, Fn&& fn) {
  RECT target = rectIntersect(rc, s.bounds());
  RECT done{0, 0, 0, 0};
  if (rectEmpty(target)) return done;
  for (const RECT& c : dc->clip.rects()) {
    RECT part = rectIntersect(target, c);
    if (rectEmpty(part)) continue;
    fn(part);
    done = rectUnion(done, part);
  }
  return done;
}
}  // namespace plat::gdi
