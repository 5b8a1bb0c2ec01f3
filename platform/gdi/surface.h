// The backing store of an own-class window: the pixels of its client area,
// kept as a table of scanline pointers so that a full-width vertical scroll
// only rotates pointers. The toolkit side (qt/store.cpp) assembles the rows
// into a contiguous image when it presents them, at most once per flush.
//
// Pixels are 0xFFRRGGBB (the toolkit's RGB32 layout). No toolkit here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/region.h"

namespace plat {

struct Window;

// What the toolkit keeps beside a store (its presentation image); the store
// owns it so that it goes away with the window.
struct SurfaceExtra {
  virtual ~SurfaceExtra() = default;
};

struct Surface {
  Window* window = nullptr;
  int width = 0, height = 0;
  std::unique_ptr<uint32_t[]> block;  // width × height pixels, rows in some order
  std::vector<uint32_t*> rows;        // rows[y]: the pixels of client row y
  Region dirty;                       // changed since the rows were last assembled
  Region damage;                      // changed since the widget was last asked to update
  bool queued = false;                // waits in the toolkit's flush list
  std::unique_ptr<SurfaceExtra> extra;

  RECT bounds() const { return RECT{0, 0, width, height}; }
};

namespace store {

inline uint32_t pixelOf(COLORREF c) {
  return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}
inline COLORREF colorOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// Makes the store width × height, keeping the old pixels that still fit and
// filling the rest with `fill`.
void resize(Surface& s, int width, int height, uint32_t fill);

// Fills the part of `rc` inside the store.
void fill(Surface& s, const RECT& rc, uint32_t pixel);

// Moves the pixels of `area` (already inside the store) by dx, dy; pixels
// that would leave `area` are dropped, the uncovered part keeps stale pixels.
void scroll(Surface& s, const RECT& area, int dx, int dy);

// Copies a block of w × h pixels (row stride `stride`) whose top-left lands
// at (x, y), limited to `clip` (already inside the store).
void blit(Surface& s, int x, int y, const uint32_t* src, int w, int h, int stride, const RECT& clip);

// Copies n cells of cw × ch pixels side by side from (x, y) on, limited to
// `clip` (already inside the store).
void blitCells(Surface& s, int x, int y, const uint32_t* const* cells, int n, int cw, int ch,
               const RECT& clip);

// Draws `color` through an 8-bit coverage mask (w × h) at (x, y), limited to
// `clip`: each pixel becomes the mix of its old value and the colour.
void blend(Surface& s, int x, int y, const uint8_t* mask, int w, int h, uint32_t color,
           const RECT& clip);

// Draws 0xAARRGGBB pixels (w × h) scaled to dw × dh at (x, y) over the store.
void drawArgb(Surface& s, int x, int y, int dw, int dh, const uint32_t* src, int w, int h,
              const RECT& clip);

// Mixes two pixels: `a` of 255 gives `fg`, 0 gives `bg`.
inline uint32_t mix(uint32_t bg, uint32_t fg, unsigned a) {
  if (a == 0) return bg;
  if (a >= 255) return fg;
  unsigned na = 255 - a;
  unsigned r = (((fg >> 16) & 0xFF) * a + ((bg >> 16) & 0xFF) * na + 127) / 255;
  unsigned g = (((fg >> 8) & 0xFF) * a + ((bg >> 8) & 0xFF) * na + 127) / 255;
  unsigned b = ((fg & 0xFF) * a + (bg & 0xFF) * na + 127) / 255;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace store
}  // namespace plat
