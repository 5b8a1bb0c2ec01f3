// Pixel operations on a backing store, and the stores' life with their
// windows.
#include "gdi/surface.h"

#include <algorithm>
#include <cstring>

#include "core/window.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "plat/testing.h"

namespace plat {
namespace store {

void resize(Surface& s, int width, int height, uint32_t fillPixel) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == s.width && height == s.height) return;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::unique_ptr<uint32_t[]> block(new uint32_t[count ? count : 1]);
  std::vector<uint32_t*> rows(height);
  int keepW = std::min(width, s.width), keepH = std::min(height, s.height);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = block.get() + static_cast<size_t>(y) * width;
    rows[y] = row;
    int from = 0;
    if (y < keepH && keepW > 0) {
      std::memcpy(row, s.rows[y], static_cast<size_t>(keepW) * 4);
      from = keepW;
    }
    std::fill(row + from, row + width, fillPixel);
  }
  s.block = std::move(block);
  s.rows = std::move(rows);
  s.width = width;
  s.height = height;
  s.dirty.clear();
  s.dirty.add(s.bounds());
}

void fill(Surface& s, const RECT& rc, uint32_t pixel) {
  RECT r = rectIntersect(rc, s.bounds());
  if (rectEmpty(r)) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(s.rows[y] + r.left, s.rows[y] + r.right, pixel);
}

void scroll(Surface& s, const RECT& area, int dx, int dy) {
  RECT a = rectIntersect(area, s.bounds());
  int w = a.right - a.left, h = a.bottom - a.top;
  if (w <= 0 || h <= 0 || (dx == 0 && dy == 0)) return;
  if (dx >= w || -dx >= w || dy >= h || -dy >= h) return;  // nothing stays inside
  if (dx == 0 && a.left == 0 && a.right == s.width) {
    // Whole rows move: rotate their pointers; the rows that come out at the
    // uncovered side keep stale pixels until they are repainted.
    auto first = s.rows.begin() + a.top, last = s.rows.begin() + a.bottom;
    std::rotate(first, dy < 0 ? first - dy : last - dy, last);
    return;
  }
  int x0 = std::max(a.left, a.left + dx), x1 = std::min(a.right, a.right + dx);
  size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  int y0 = std::max(a.top, a.top + dy), y1 = std::min(a.bottom, a.bottom + dy);
  if (dy > 0) {
    for (int y = y1 - 1; y >= y0; --y) std::memmove(s.rows[y] + x0, s.rows[y - dy] + x0 - dx, bytes);
  } else {
    for (int y = y0; y < y1; ++y) std::memmove(s.rows[y] + x0, s.rows[y - dy] + x0 - dx, bytes);
  }
}

void blit(Surface& s, int x, int y, const uint32_t* src, int w, int h, int stride, const RECT& clip) {
  RECT r = rectIntersect(RECT{x, y, x + w, y + h}, clip);
  if (rectEmpty(r)) return;
  size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
  for (int yy = r.top; yy < r.bottom; ++yy)
    std::memcpy(s.rows[yy] + r.left, src + static_cast<size_t>(yy - y) * stride + (r.left - x), bytes);
}

void blend(Surface& s, int x, int y, const uint8_t* mask, int w, int h, uint32_t color,
           const RECT& clip) {
  RECT r = rectIntersect(RECT{x, y, x + w, y + h}, clip);
  for (int yy = r.top; yy < r.bottom; ++yy) {
    const uint8_t* m = mask + static_cast<size_t>(yy - y) * w;
    uint32_t* d = s.rows[yy];
    for (int xx = r.left; xx < r.right; ++xx) d[xx] = mix(d[xx], color, m[xx - x]);
  }
}

void drawArgb(Surface& s, int x, int y, int dw, int dh, const uint32_t* src, int w, int h,
              const RECT& clip) {
  if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0 || !src) return;
  RECT r = rectIntersect(RECT{x, y, x + dw, y + dh}, clip);
  for (int yy = r.top; yy < r.bottom; ++yy) {
    const uint32_t* srow = src + static_cast<size_t>((yy - y) * h / dh) * w;
    uint32_t* d = s.rows[yy];
    for (int xx = r.left; xx < r.right; ++xx) {
      uint32_t p = srow[(xx - x) * w / dw];
      d[xx] = mix(d[xx], p | 0xFF000000u, p >> 24);
    }
  }
}

}  // namespace store

// ---- The stores' life with their windows ------------------------------------

namespace {
uint32_t backgroundPixel(const Window* w) {
  COLORREF c = RGB(255, 255, 255);
  if (w->cls && w->cls->background) gdi::brushColor(w->cls->background, &c);
  return store::pixelOf(c);
}
}  // namespace

void surfaceCreated(Window* w) {
  if (!w || w->surface) return;
  auto* s = new Surface();
  s->window = w;
  store::resize(*s, w->w, w->h, backgroundPixel(w));
  w->surface = s;
}

void surfaceResized(Window* w) {
  if (!w || !w->surface) return;
  store::resize(*w->surface, w->w, w->h, backgroundPixel(w));
}

void surfaceDestroyed(Window* w) {
  if (!w) return;
  gdi::windowGone(w);
  delete w->surface;
  w->surface = nullptr;
}

}  // namespace plat

COLORREF plat::testing::GetStorePixel(HWND hwnd, int x, int y) {
  Window* w = fromHandle(hwnd);
  if (!w || !w->surface || x < 0 || y < 0 || x >= w->surface->width || y >= w->surface->height)
    return 0xFFFFFFFFu;  // no such pixel
  return store::colorOf(w->surface->rows[y][x]);
}
