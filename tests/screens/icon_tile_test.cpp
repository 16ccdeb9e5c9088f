#include "screens/icon_tile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/console.h"
#include "screens/screen_layout.h"

namespace {

// Everything drawn lies inside the square, the same margin on the left as on the right and at
// the top as at the bottom, so the icon shows the whole tile in its middle.
TEST(IconTile, TheSquareHoldsTheWholeTileInItsMiddle) {
  for (const int size : {48, 64}) {
    SCOPED_TRACE(size);
    const IconTile tile = DrawIconTile(size);
    int left = kScreenWidth;
    int right = -1;
    int top = kScreenHeight;
    int bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if ((*tile.picture)[static_cast<std::size_t>(y * kScreenWidth + x)] == kBlack) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GT(left, tile.cropX);
    EXPECT_GT(top, tile.cropY);
    EXPECT_EQ(left - tile.cropX, tile.cropX + size - 1 - right);
    EXPECT_EQ(top - tile.cropY, tile.cropY + size - 1 - bottom);
  }
}

// 五 in black on the white face and the red 萬 under it, as a problem in colour shows them.
TEST(IconTile, ColouredTileWithItsNumeralAndSuit) {
  const IconTile tile = DrawIconTile(48);
  // Pixels of a colour in the two text cells of the first tile on a row.
  auto count = [&tile](int row, int colour) {
    int n = 0;
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int x = (TileTextColumn(0) - 1) * 8; x < (TileTextColumn(0) + 1) * 8; ++x) {
        if ((*tile.picture)[static_cast<std::size_t>(y * kScreenWidth + x)] == colour) ++n;
      }
    }
    return n;
  };
  EXPECT_GT(count(kNumeralRow, kBlack), 0);
  EXPECT_GT(count(kNumeralRow, kWhite), 0);
  EXPECT_GT(count(kSuitRow, kRed), 0);
}

}  // namespace
