// The picture the program's icon is cut from: the first tile of the problem screen in colour
// with 五 and 萬 on it, as the user sees it.
#pragma once

#include <memory>

#include "machine/picture.h"

struct IconTile {
  std::unique_ptr<Picture> picture;  // the composed screen
  int cropX;                         // the top-left corner of the icon's square in it
  int cropY;
};

// The tile, with the crop origin of a square of `size` pixels around it (size at least the
// tile's). Draws on a headless machine of its own, installed while it draws: call it before a
// program runs on another thread.
IconTile DrawIconTile(int size);
