// The update region's rectangle list: rectangles that continue each other
// become one, so that "does the update cover this area" is answered right
// for a stream that scrolls line after line between two frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/region.h"

namespace {

using plat::Region;

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Region, RectanglesThatContinueEachOtherBecomeOne) {
  struct Case {
    RECT a, b;
    bool joined;
  } cases[] = {
      {{0, 0, 640, 345}, {0, 345, 640, 360}, true},   // the line below
      {{0, 15, 640, 30}, {0, 0, 640, 15}, true},      // the line above
      {{0, 0, 640, 200}, {0, 100, 640, 300}, true},   // overlapping rows
      {{0, 0, 80, 15}, {80, 0, 160, 15}, true},       // the cells beside
      {{0, 0, 640, 15}, {0, 30, 640, 45}, false},     // a gap between
      {{0, 0, 640, 15}, {8, 15, 640, 30}, false},     // other columns
      {{0, 0, 80, 15}, {80, 0, 160, 30}, false},      // other rows
  };
  for (const Case& c : cases) {
    Region r;
    r.add(c.a);
    r.add(c.b);
    EXPECT_EQ(r.rects().size(), c.joined ? 1u : 2u) << c.b.left << "," << c.b.top;
    if (c.joined) {
      RECT u{std::min(c.a.left, c.b.left), std::min(c.a.top, c.b.top), std::max(c.a.right, c.b.right),
             std::max(c.a.bottom, c.b.bottom)};
      EXPECT_TRUE(same(r.rects()[0], u));
    }
  }
}

TEST(Region, LinesScrolledInOneByOneEndUpCoveringTheScreen) {
  const RECT screen{0, 0, 640, 360};
  Region update;
  for (int line = 0; line < 24; ++line) {
    EXPECT_FALSE(update.covers(screen)) << line;
    // The scroll moves what is pending up a line; the line it uncovers and
    // the text written there are added.
    update.offset(0, -15);
    update.clipTo(screen);
    update.add(RECT{0, 345, 640, 360});
    update.add(RECT{0, 345, 632, 360});
  }
  EXPECT_TRUE(update.covers(screen));
  // A joined rectangle may absorb the next one: all are merged, none is lost.
  Region chain;
  chain.add(RECT{0, 0, 640, 15});
  chain.add(RECT{0, 30, 640, 45});
  chain.add(RECT{0, 15, 640, 30});
  ASSERT_EQ(chain.rects().size(), 1u);
  EXPECT_TRUE(same(chain.rects()[0], RECT{0, 0, 640, 45}));
}

}  // namespace
