/*
 * Draws one tile with its labels on a headless machine, composes the screen into a picture and
 * copies a square of it out as RGBA bytes. The headless machine lives only in the inner block, so
 * composing has to happen before that block ends.
 */
#include "platform/window/icon.h"

#include <array>
#include <memory>

#include "platform/headless.h"
#include "platform/picture.h"
#include "screens/tiles.h"

namespace {
// The first tile of the problem screen, which the numeral and suit rows label.
constexpr int kTileX = 6;
constexpr int kTileY = 316;
// With the tile at 6, 316 the cut starts at 1, 314 and its last row is 361.
constexpr int kCropX = kTileX - 5;
constexpr int kCropY = kTileY - 2;
}  // namespace

std::vector<std::uint8_t> IconRgba() {
  auto picture = std::make_unique<Picture>();
  {
    HeadlessMachine headless("-C");
    DrawTilePicture(kTileX, kTileY, TileStyle::ColourStyle);
    std::array<int, 14> hand{};
    hand[0] = 1;
    DrawHandNumerals(hand, 1);
    DrawSuitRow(1, TileStyle::ColourStyle);
    ComposePicture(headless.machine, *picture);
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kIconSize * kIconSize * 4));
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const int colour = (*picture)[static_cast<std::size_t>((kCropY + y) * 640 + kCropX + x)];
      const auto rgb = ColourRgb(colour);
      std::uint8_t* out = &rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
      // Transparency goes by colour number 0, wherever the pixel lies.
      out[3] = colour == 0 ? 0 : 255;
    }
  }
  return rgba;
}
