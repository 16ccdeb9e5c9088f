#include "hands/hand_modes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HandModesTest, TheMenusTileCountsInItsOrder) {
  std::vector<int> counts;
  for (const HandMode& mode : kHandModes) counts.push_back(mode.TileCount);
  EXPECT_EQ(counts, (std::vector<int>{4, 5, 7, 8, 10, 11, 13}));
}

// The completed hand is the problem hand plus the winning tile: 3m + 2 tiles with a pair, 3m
// without, so its size alone fixes both the pair kind and the meld count.
TEST(HandModesTest, TheCompletedHandHoldsEveryTileAndTheWinningOne) {
  for (const HandMode& mode : kHandModes) {
    ASSERT_TRUE(mode.PairKind == 1 || mode.PairKind == 2) << mode.TileCount;
    EXPECT_EQ(3 * mode.MeldCount + (mode.PairKind == 1 ? 2 : 0), mode.TileCount + 1)
        << mode.TileCount;
  }
}

TEST(HandModesTest, LookUpByTileCount) {
  for (const HandMode& mode : kHandModes) {
    const auto found = HandModeOf(mode.TileCount);
    ASSERT_TRUE(found.has_value()) << mode.TileCount;
    EXPECT_EQ(found->PairKind, mode.PairKind) << mode.TileCount;
    EXPECT_EQ(found->MeldCount, mode.MeldCount) << mode.TileCount;
  }
  for (int tileCount : {0, 3, 6, 9, 12, 14}) EXPECT_FALSE(HandModeOf(tileCount)) << tileCount;
}

}  // namespace
