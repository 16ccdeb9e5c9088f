// The window's and the desktop's icon: a square cut out of a composed picture, the black around
// what it shows made transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/picture.h"

inline constexpr int kIconSize = 48;

// kIconSize x kIconSize pixels of `picture` from (cropX, cropY), 4 bytes each (R, G, B, A), row
// by row; the black pixels reached from the square's edges are transparent.
std::vector<std::uint8_t> IconRgba(const Picture& picture, int cropX, int cropY);
