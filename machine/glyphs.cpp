/*
 * Looks a glyph up in the generated tables and returns a pointer straight into them, so the caller
 * has nothing to free.
 */
#include "machine/glyphs.h"

#include "machine/glyph_table.h"
#include "machine/sjis.h"

Glyph GlyphFor(std::uint16_t code) {
  if (code < 0x100) {
    if (!glyph_table::kSingleHas[code]) return {0, nullptr};
    return {8, glyph_table::kSingle[code]};
  }
  const auto lead = static_cast<unsigned char>(code >> 8);
  const auto trail = static_cast<unsigned char>(code & 0xFF);
  if (!IsLeadByte(lead)) return {0, nullptr};
  // Lead 0xE0 follows 0x9F directly: 0x9F gives 30 and 0xE0 gives 31.
  const int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  const std::uint16_t index = glyph_table::kDoubleIndex[leadIndex][trail];
  if (index == 0) return {0, nullptr};
  return {16, glyph_table::kDouble[index - 1]};
}
