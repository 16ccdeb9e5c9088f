// The machine's fonts: 8 x 16 glyphs for single-byte and 16 x 16 glyphs for double-byte
// Shift-JIS characters, built into the program from Unifont's Japanese glyph forms.
#pragma once

#include <cstdint>

struct Glyph {
  int width;                 // 8 or 16; 0 when the code has no glyph
  const std::uint8_t* rows;  // 16 rows of width / 8 bytes, the leftmost pixel in the top bit
};

// code: a single byte, or lead << 8 | trail.
Glyph GlyphFor(std::uint16_t code);
