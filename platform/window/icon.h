// The window's and the desktop's icon: one of the program's own tile pictures, drawn on a
// headless machine and cut out of its composed picture.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kIconSize = 48;

// kIconSize x kIconSize pixels, 4 bytes each (R, G, B, A), row by row; the black around the
// tile is transparent. Uses a headless machine: call it before a machine is installed.
std::vector<std::uint8_t> IconRgba();
