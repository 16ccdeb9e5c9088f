/*
 * Merges the text and graphics layers into one array of colour numbers and turns such numbers into
 * displayable colours. ComposePicture passes a machine's layers to ComposeLayers, while
 * PackedPalette takes its channel values from ColourRgb, so both colour forms share one reading of
 * the bits.
 */
#include "machine/picture.h"

#include "machine/glyphs.h"

void ComposeLayers(const std::array<TextCell, kTextColumns * kTextRows>& text,
                   const std::array<std::uint8_t, kScreenWidth * kScreenHeight>& pixels,
                   Picture& out) {
  // The graphics go in first; glyph bits that are 0 then leave them showing through.
  out = pixels;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = text[static_cast<std::size_t>(row * kTextColumns + column)];
      if (cell.code == 0x20) continue;
      const Glyph glyph = GlyphFor(cell.code);
      // A cell shows the byte column of the glyph that falls on it: the whole of a single-width
      // glyph, or the left or right half of a double-width one.
      int byteOffset = 0;
      if (cell.half == TextCell::kWhole) {
        // A glyph whose width does not suit the cell's kind is not drawn at all.
        if (glyph.width != 8) continue;
      } else {
        if (glyph.width != 16) continue;
        byteOffset = cell.half == TextCell::kRightHalf ? 1 : 0;
      }
      const int bytesPerRow = glyph.width / 8;
      for (int y = 0; y < 16; ++y) {
        // For a right half at y = 3 this reads byte 3 * 2 + 1 = 7.
        const std::uint8_t bits = glyph.rows[y * bytesPerRow + byteOffset];
        if (bits == 0) continue;
        // Row 1, column 2, y = 3 gives (16 + 3) * 640 + 16 = 12176.
        std::uint8_t* line =
            &out[static_cast<std::size_t>((row * 16 + y) * kScreenWidth + column * 8)];
        for (int x = 0; x < 8; ++x) {
          // The highest bit is the leftmost pixel.
          if (bits & (0x80 >> x)) line[x] = cell.colour;
        }
      }
    }
  }
}

void ComposePicture(const Machine& m, Picture& out) {
  ComposeLayers(m.text, m.pixels, out);
}

std::array<std::uint8_t, 3> ColourRgb(int colour) {
  auto on = [&](int bit) -> std::uint8_t { return (colour & bit) ? 255 : 0; };
  return {on(4), on(2), on(1)};
}

std::array<std::uint32_t, 8> PackedPalette(PixelPacking packing) {
  std::array<std::uint32_t, 8> palette{};
  for (int c = 0; c < 8; ++c) {
    const auto rgb = ColourRgb(c);
    const std::uint32_t red = rgb[0];
    const std::uint32_t blue = rgb[2];
    const std::uint32_t green = static_cast<std::uint32_t>(rgb[1]) << 8;
    // Colour 4, pure red, becomes 0xFFFF0000 for kArgb and 0xFF0000FF for kAbgr.
    palette[static_cast<std::size_t>(c)] =
        0xFF000000u | green |
        (packing == PixelPacking::kArgb ? red << 16 | blue : blue << 16 | red);
  }
  return palette;
}
