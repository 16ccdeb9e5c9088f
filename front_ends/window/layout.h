// Where the 640 x 400 picture goes in the window: whole-number scales, centred on black.
#pragma once

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The picture's height at `scale` in output pixels: 400 x scale, or 480 x scale when the
// 4:3 aspect stretches it (StretchedHeight).
int PictureHeight(int scale, bool aspect43);

// The largest whole-number scale whose window takes at most 80 % of the desktop's width and
// height; at least 1.
int DefaultScale(int desktopWidth, int desktopHeight, bool aspect43);

// The largest whole-number scale whose window fits the desktop whole; at least 1.
int LargestScale(int desktopWidth, int desktopHeight, bool aspect43);

// The picture's place in an output of this size: the largest whole-number scale that fits
// (at least 1, so a tiny output crops it), centred.
Rect PictureRect(int outputWidth, int outputHeight, bool aspect43);
