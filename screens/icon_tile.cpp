/*
 * Draws one complete tile on a headless machine, composes that screen into a picture and centres
 * the crop square on the tile.
 */
#include "screens/icon_tile.h"

#include <array>

#include "machine/headless.h"
#include "screens/screen_layout.h"
#include "screens/tiles.h"

IconTile DrawIconTile(int size) {
  const int x = ProblemTileX(0);
  const int y = kProblemTileY;
  // With x = 6, a size 10 above the tile's width gives cropX 1.
  IconTile tile{std::make_unique<Picture>(), x - (size - kTileWidth) / 2,
                y - (size - kTileHeight) / 2};
  // The numerals take their colour from the command line's style.
  HeadlessMachine headless("-C");
  DrawTilePicture(x, y, TileStyle::ColourStyle);
  std::array<int, 14> hand{};
  hand[0] = 5;
  DrawHandNumerals(hand, 1);
  DrawSuitRow(1, TileStyle::ColourStyle);
  ComposePicture(headless.machine, *tile.picture);
  return tile;
}
