// Reading the headless machine's graphics layer back: a pixel's colour. The text layer is read
// through tests/support/text_reader.h.
#pragma once

#include "machine/machine.h"

inline int PixelAt(const Machine& m, int x, int y) {
  return m.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
}
