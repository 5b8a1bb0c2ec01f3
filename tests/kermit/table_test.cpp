// The state table: what every row holds and the cells where a state
// expects its packet.
#include <gtest/gtest.h>

#include "kermit/krm.h"

namespace krmtest {
namespace {

TEST(StateTable, SpotCells) {
  struct {
    int state, input, action;
  } cells[] = {
      {1, 'S', 9},  {2, 'F', 10}, {2, 'B', 13}, {3, 'D', 11}, {3, 'Z', 12}, {4, 'Y', 4},
      {5, 'Y', 5},  {6, 'Y', 6},  {7, 'Y', 7},  {8, 'Y', 8},  {0, 'Y', 16}, {1, 'Y', 16},
      {1, 'F', 16}, {2, 'D', 16}, {3, 'S', 16}, {3, 'F', 16}, {4, 'S', 16}, {8, 'N', 16},
      {5, 'y', 16}, {0, 0, -1},   {7, 0, -1},   {8, 0, 0},    {3, 127, 16}, {6, 128, 16},
      {6, 255, 16},
  };
  for (auto& c : cells) EXPECT_EQ(KrmAction(c.state, c.input), c.action) << c.state << " " << c.input;
}

TEST(StateTable, EveryRowStartsAndEndsAndWaits) {
  for (int state = 0; state < 9; ++state) {
    EXPECT_EQ(KrmAction(state, '$'), 14);
    EXPECT_EQ(KrmAction(state, 'E'), 15);
    EXPECT_EQ(KrmAction(state, 's'), 1);
    EXPECT_EQ(KrmAction(state, 'v'), 3);
    EXPECT_EQ(KrmAction(state, 'w'), 2);
    EXPECT_EQ(kKrmStateTable[state * 128 + '$'], 14);
  }
}

}  // namespace
}  // namespace krmtest
