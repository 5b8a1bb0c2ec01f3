// Device contexts: creation and release, selected objects, colours,
// filling and visibility tests.
#include "gdi/dc.h"

#include <utility>

#include "core/backend.h"
#include "core/window.h"
#include "gdi/objects.h"
#include "gdi/record.h"
#include "gdi/slots.h"

namespace plat::gdi {
namespace {

Slots<DC, 32>& contexts() {
  static auto* s = new Slots<DC, 32>();  // never destroyed: handles stay checkable to the end
  return *s;
}

// Every field of a recycled slot is reset, so no colour or mode of its last use leaks into the new
// context. Only the clip is carried over, still holding its old rectangles, so both forms of newDC
// must replace it.
DC* takeDC(Window* w) {
  DC* dc = contexts().take();
  Region clip = std::move(dc->clip);  // keeps its storage
  *dc = DC{};
  dc->inUse = true;
  dc->clip = std::move(clip);
  dc->window = w;
  dc->font = defaultFont();
  dc->brush = defaultBrush();
  // The defaults are counted like any other object, so SelectObject and freeDC can release
  // whatever the two slots hold without a special case.
  retain(dc->font);
  retain(dc->brush);
  return dc;
}

}  // namespace

HDC lastHandle = nullptr;
DC* lastContext = nullptr;

// A failed lookup leaves the kept pair as it was.
DC* findDC(HDC h) {
  DC* dc = h ? contexts().find(h) : nullptr;
  if (dc) {
    lastHandle = h;
    lastContext = dc;
  }
  return dc;
}

HDC newDC(Window* w, const Region& clip) {
  DC* dc = takeDC(w);
  dc->clip = clip;
  return reinterpret_cast<HDC>(dc);
}

HDC newDC(Window* w, const RECT& clip) {
  DC* dc = takeDC(w);
  // The clip still holds the last user's rectangles. Region::add ignores an empty rectangle, so
  // the screen context that GetDC(nullptr) asks for ends with an empty clip.
  dc->clip.clear();
  dc->clip.add(clip);
  return reinterpret_cast<HDC>(dc);
}

void freeDC(HDC h) {
  DC* dc = dcOf(h);
  if (!dc) return;
  release(dc->font);
  release(dc->brush);
  dc->font = dc->brush = nullptr;
  dc->window = nullptr;
  // dcOf answers from this pair without asking the slot table, so a freed handle left here would
  // still pass as live.
  if (lastContext == dc) lastHandle = nullptr, lastContext = nullptr;
  contexts().give(dc);
}

Surface* targetOf(const DC* dc) {
  if (!dc->window || !drawPixels()) return nullptr;
  return dc->window->surface;
}

HWND hwndOf(const DC* dc) { return dc->window ? dc->window->handle : nullptr; }

// An empty rectangle is what forEachClip returns when nothing was visible, and the toolkit is not
// told of it.
void changed(const DC* dc, const RECT& rc) {
  if (dc->window && !rectEmpty(rc)) backend::storeChanged(dc->window, rc);
}

// The slots stay taken, so the program can still release its handles. With the clip emptied,
// RectVisible answers FALSE and GetClipBox NULLREGION.
void windowGone(Window* w) {
  contexts().forEach([w](DC* d) {
    if (d->window == w) {
      d->window = nullptr;
      d->clip.clear();
    }
  });
}

}  // namespace plat::gdi

using namespace plat;
using namespace plat::gdi;

// The clip is the client area at the moment of the call, for example {0, 0, 640, 480}; a later
// resize does not change it.
HDC GetDC(HWND hwnd) {
  if (!hwnd) return newDC(nullptr, RECT{0, 0, 0, 0});
  Window* w = fromHandle(hwnd);
  if (!w) return nullptr;
  return newDC(w, RECT{0, 0, w->w, w->h});
}

int ReleaseDC(HWND, HDC hdc) {
  if (!dcOf(hdc)) return 0;
  freeDC(hdc);
  return 1;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = dcOf(hdc);
  GdiObject* o = objectOf(obj);
  if (!dc || !o) return nullptr;
  GdiObject*& slot = o->kind == GdiObject::Font ? dc->font : dc->brush;
  GdiObject* old = slot;
  if (old == o) return obj;  // already selected (the screen selects its font for every run)
  retain(o);
  slot = o;
  // The old handle is taken before the release, while the object is certain to exist.
  HGDIOBJ result = handleOf(old);
  release(old);  // may free an object deleted while selected: its handle is then stale
  return result;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DC* dc = dcOf(hdc);
  if (!dc) return 0;
  COLORREF old = dc->textColor;
  // Only the low 24 bits are kept: 0x02FF0000 is stored, and later returned, as 0x00FF0000.
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DC* dc = dcOf(hdc);
  if (!dc) return 0;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFF;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  DC* dc = dcOf(hdc);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  DC* dc = dcOf(hdc);
  GdiObject* b = brushOf(brush);
  if (!dc || !rc || !b) return 0;
  // Recorded with the whole rectangle, before clipping and before the tests below, so a hollow
  // brush or a missing store still leaves a record.
  emit(testing::GdiRecord::Fill, hwndOf(dc), [&](testing::GdiRecord& r) {
    r.rect = *rc;
    r.bkColor = b->color;
  });
  Surface* s = targetOf(dc);
  if (!s || b->hollow) return 1;
  uint32_t pixel = store::pixelOf(b->color);
  RECT done = forEachClip(dc, *s, *rc, [&](const RECT& part) { store::fill(*s, part, pixel); });
  changed(dc, done);
  return 1;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DC* dc = dcOf(hdc);
  if (!dc || !rc) return FALSE;
  return dc->clip.intersects(*rc) ? TRUE : FALSE;
}

int GetClipBox(HDC hdc, RECT* rc) {
  DC* dc = dcOf(hdc);
  if (!dc || !rc) return 0;  // ERROR
  *rc = dc->clip.bounds();
  if (dc->clip.empty()) return 1;             // NULLREGION
  return dc->clip.rects().size() == 1 ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
}
