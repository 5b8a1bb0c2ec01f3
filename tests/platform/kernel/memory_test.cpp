// Global memory blocks: zeroed, locks nest, stale handles are refused, and
// allocation failures can be forced.
#include <gtest/gtest.h>

#include <cstring>

#include "plat/kernel.h"
#include "plat/testing_kernel.h"

namespace {

TEST(GlobalMemory, ZeroedBlocksWithNestingLocks) {
  for (UINT flags : {UINT(GHND), UINT(GMEM_MOVEABLE), UINT(GMEM_FIXED)}) {
    HGLOBAL h = GlobalAlloc(flags, 1000);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 1000u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0) << flags << " at " << i;
    memset(p, 0x5a, 1000);
    EXPECT_EQ(GlobalLock(h), p);       // locks nest and the block stays put
    EXPECT_TRUE(GlobalUnlock(h));      // still locked once
    EXPECT_FALSE(GlobalUnlock(h));     // now unlocked
    EXPECT_FALSE(GlobalUnlock(h));     // not locked at all
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[999], 0x5a);
    EXPECT_EQ(GlobalFree(h), nullptr);  // freed even while locked
    EXPECT_EQ(GlobalLock(h), nullptr);  // the handle is dead now
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);
  }
  HGLOBAL empty = GlobalAlloc(GHND, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_NE(GlobalLock(empty), nullptr);
  EXPECT_EQ(GlobalFree(empty), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ForcedFailures) {
  plat::testing::failNextGlobalAllocs(2);
  EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
  HGLOBAL h = GlobalAlloc(GHND, 16);
  EXPECT_NE(h, nullptr);
  GlobalFree(h);
  plat::testing::failNextGlobalAllocs(5);
  plat::testing::failNextGlobalAllocs(0);
  h = GlobalAlloc(GHND, 16);
  EXPECT_NE(h, nullptr);
  GlobalFree(h);
}

}  // namespace
