// The generated glyph table behind GlyphFor (made at build time by glyphgen).
#pragma once

#include <cstdint>

namespace glyph_table {
inline constexpr int kLeadCount = 60;  // 0x81..0x9F, then 0xE0..0xFC
// Single-byte glyphs, 16 rows each; kSingleHas says which bytes have one.
extern const std::uint8_t kSingle[256][16];
extern const bool kSingleHas[256];
// For each lead byte (in the order above) and trail byte, 1 + the index into kDouble, 0 for none.
extern const std::uint16_t kDoubleIndex[kLeadCount][256];
// Double-byte glyphs, 16 rows of 2 bytes each.
extern const std::uint8_t kDouble[][32];
}  // namespace glyph_table
