/*
 * Sizes and centres the picture by whole-number scales; PictureHeight gives the other three
 * functions the height, stretched or not.
 */
#include "front_ends/window/layout.h"

#include <algorithm>

#include "front_ends/seam/host_options.h"
#include "machine/console.h"

int PictureHeight(int scale, bool aspect43) {
  return aspect43 ? StretchedHeight(scale * kScreenHeight) : scale * kScreenHeight;
}

int DefaultScale(int desktopWidth, int desktopHeight, bool aspect43) {
  int scale = 1;
  // The 80 % test in integers: on a 1920-wide desktop, 640 x 3 x 5 = 9600 exceeds 1920 x 4 = 7680,
  // so the scale stays at 2 or less.
  while (kScreenWidth * (scale + 1) * 5 <= desktopWidth * 4 &&
         PictureHeight(scale + 1, aspect43) * 5 <= desktopHeight * 4) {
    ++scale;
  }
  return scale;
}

int LargestScale(int desktopWidth, int desktopHeight, bool aspect43) {
  int scale = 1;
  while (kScreenWidth * (scale + 1) <= desktopWidth &&
         PictureHeight(scale + 1, aspect43) <= desktopHeight) {
    ++scale;
  }
  return scale;
}

Rect PictureRect(int outputWidth, int outputHeight, bool aspect43) {
  int scale = std::min(outputWidth / kScreenWidth, outputHeight / PictureHeight(1, aspect43));
  // An output smaller than the picture divides to 0; at scale 1 the offsets below go negative and
  // crop both sides evenly.
  scale = std::max(scale, 1);
  Rect rect;
  rect.w = kScreenWidth * scale;
  rect.h = PictureHeight(scale, aspect43);
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}
