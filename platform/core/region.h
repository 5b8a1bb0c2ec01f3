// A small region type: a list of rectangles, enough for update regions and
// clipping. Rectangles are half-open: [left, right) × [top, bottom).
#pragma once

#include <vector>

#include "plat/types.h"

namespace plat {

inline bool rectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rectIntersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return r;
}
inline RECT rectUnion(const RECT& a, const RECT& b) {
  if (rectEmpty(a)) return b;
  if (rectEmpty(b)) return a;
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
inline bool rectContains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
// Whether the union of two rectangles is itself a rectangle: the same
// columns and rows that touch or overlap, or the same rows and columns that do.
inline bool rectsJoin(const RECT& a, const RECT& b) {
  return (a.left == b.left && a.right == b.right && a.top <= b.bottom && b.top <= a.bottom) ||
         (a.top == b.top && a.bottom == b.bottom && a.left <= b.right && b.left <= a.right);
}

class Region {
 public:
  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  void clear() { rects_.clear(); }
  // Adds a rectangle; rectangles already covered are dropped, one that
  // continues another makes one rectangle with it (a scrolled update and the
  // line the scroll uncovered are one again), and a list that grows long
  // collapses into its bounding box (over-painting is harmless).
  void add(const RECT& r0) {
    if (rectEmpty(r0)) return;
    for (const RECT& o : rects_)
      if (rectContains(o, r0)) return;
    RECT r = r0;
    for (size_t i = 0; i < rects_.size();) {
      if (!rectsJoin(rects_[i], r)) {
        ++i;
        continue;
      }
      r = rectUnion(rects_[i], r);
      rects_.erase(rects_.begin() + static_cast<long>(i));
      i = 0;
    }
    // Drop what the new rectangle covers, in place (this runs for every
    // drawing operation, so it must not allocate).
    size_t n = 0;
    for (size_t i = 0; i < rects_.size(); ++i)
      if (!rectContains(r, rects_[i])) rects_[n++] = rects_[i];
    rects_.resize(n);
    rects_.push_back(r);
    if (rects_.size() > 4) {
      RECT b = bounds();
      rects_.assign(1, b);
    }
  }
  // Removes a rectangle: exact only for covered rectangles; a partly covered
  // one is split into up to four pieces.
  void subtract(const RECT& r) {
    // Pieces go to a scratch list that keeps its storage, then back.
    static thread_local std::vector<RECT> out;
    out.clear();
    for (const RECT& o : rects_) {
      RECT i = rectIntersect(o, r);
      if (rectEmpty(i)) { out.push_back(o); continue; }
      if (o.top < i.top) out.push_back(RECT{o.left, o.top, o.right, i.top});
      if (i.bottom < o.bottom) out.push_back(RECT{o.left, i.bottom, o.right, o.bottom});
      if (o.left < i.left) out.push_back(RECT{o.left, i.top, i.left, i.bottom});
      if (i.right < o.right) out.push_back(RECT{i.right, i.top, o.right, i.bottom});
    }
    rects_.assign(out.begin(), out.end());
  }
  void clipTo(const RECT& r) {
    size_t n = 0;
    for (size_t k = 0; k < rects_.size(); ++k) {
      RECT i = rectIntersect(rects_[k], r);
      if (!rectEmpty(i)) rects_[n++] = i;
    }
    rects_.resize(n);
  }
  void offset(int dx, int dy) {
    for (RECT& o : rects_) { o.left += dx; o.right += dx; o.top += dy; o.bottom += dy; }
  }
  // Whether one of the rectangles holds all of `r` (a cheap, cautious test:
  // false when only several together would).
  bool covers(const RECT& r) const {
    for (const RECT& o : rects_)
      if (rectContains(o, r)) return true;
    return false;
  }
  bool intersects(const RECT& r) const {
    for (const RECT& o : rects_)
      if (!rectEmpty(rectIntersect(o, r))) return true;
    return false;
  }
  RECT bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& o : rects_) b = rectUnion(b, o);
    return b;
  }

 private:
  std::vector<RECT> rects_;
};

}  // namespace plat
