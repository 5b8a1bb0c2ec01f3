// Pixel operations on a backing store, and the stores' life with their
// windows.
#include "gdi/surface.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <new>

#include "core/window.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "plat/testing.h"

namespace plat {
namespace store {

constexpr int kMaxSide = 16384;

void resize(Surface& s, int width, int height, uint32_t fillPixel) {
  // Larger than any screen is cut to a size that can be allocated; what lies
  // beyond it is never drawn.
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == s.width && height == s.height) return;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::unique_ptr<uint32_t[]> block(new (std::nothrow) uint32_t[count ? count : 1]);
  if (!block) {  // no memory: an empty store draws nothing but keeps going
    width = height = 0;
    block.reset(new uint32_t[1]);
  }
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
  // One row by hand, the others copied from it: the library's block copy is
  // much faster than a plain loop of stores.
  uint32_t* first = s.rows[r.top] + r.left;
  size_t n = static_cast<size_t>(r.right - r.left);
  size_t done = std::min<size_t>(n, 16);
  for (size_t i = 0; i < done; ++i) first[i] = pixel;
  for (; done < n; done *= 2) std::memcpy(first + done, first, std::min(done, n - done) * 4);
  for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(s.rows[y] + r.left, first, n * 4);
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

namespace {

// Copies rows of a block whose width is known at compile time, so that each
// row is a few vector moves instead of a call.
template <int W>
void copyRows(Surface& s, int x, int y, const uint32_t* src, int h) {
  for (int yy = 0; yy < h; ++yy) std::memcpy(s.rows[y + yy] + x, src + yy * W, W * 4);
}

// Copies n cells side by side, row by row of the destination.
template <int W>
void copyCells(Surface& s, int x, int y, const uint32_t* const* cells, int n, int h) {
  for (int yy = 0; yy < h; ++yy) {
    uint32_t* d = s.rows[y + yy] + x;
    for (int i = 0; i < n; ++i) std::memcpy(d + i * W, cells[i] + yy * W, W * 4);
  }
}

using RowCopier = void (*)(Surface&, int, int, const uint32_t*, int);
using CellCopier = void (*)(Surface&, int, int, const uint32_t* const*, int, int);
template <int... Ws>
constexpr std::array<RowCopier, sizeof...(Ws)> rowCopiers(std::integer_sequence<int, Ws...>) {
  return {&copyRows<Ws>...};
}
template <int... Ws>
constexpr std::array<CellCopier, sizeof...(Ws)> cellCopiers(std::integer_sequence<int, Ws...>) {
  return {&copyCells<Ws>...};
}
// Widths 0 .. 31 (0 unused); wider cells take the general path.
constexpr auto kCopiers = rowCopiers(std::make_integer_sequence<int, 32>{});
constexpr auto kCellCopiers = cellCopiers(std::make_integer_sequence<int, 32>{});

}  // namespace

void blit(Surface& s, int x, int y, const uint32_t* src, int w, int h, int stride, const RECT& clip) {
  RECT r = rectIntersect(RECT{x, y, x + w, y + h}, clip);
  if (rectEmpty(r)) return;
  if (w == stride && w > 0 && w < static_cast<int>(kCopiers.size()) && r.left == x && r.right == x + w &&
      r.top == y && r.bottom == y + h) {
    kCopiers[w](s, x, y, src, h);  // a whole cell
    return;
  }
  size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
  for (int yy = r.top; yy < r.bottom; ++yy)
    std::memcpy(s.rows[yy] + r.left, src + static_cast<size_t>(yy - y) * stride + (r.left - x), bytes);
}

void blitCells(Surface& s, int x, int y, const uint32_t* const* cells, int n, int cw, int ch,
               const RECT& clip) {
  if (n <= 0 || cw <= 0) return;
  // The cells wholly inside the clip go in one pass; cut cells at its left
  // and right edges one by one.
  int first = clip.left > x ? (clip.left - x + cw - 1) / cw : 0;
  int last = clip.right < x + n * cw ? (clip.right - x) / cw : n;
  bool rowsInside = clip.top <= y && y + ch <= clip.bottom;
  if (!rowsInside || cw >= static_cast<int>(kCellCopiers.size()) || first >= last) {
    for (int i = 0; i < n; ++i) blit(s, x + i * cw, y, cells[i], cw, ch, cw, clip);
    return;
  }
  kCellCopiers[cw](s, x + first * cw, y, cells + first, last - first, ch);
  for (int i = 0; i < first; ++i) blit(s, x + i * cw, y, cells[i], cw, ch, cw, clip);
  for (int i = last; i < n; ++i) blit(s, x + i * cw, y, cells[i], cw, ch, cw, clip);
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
