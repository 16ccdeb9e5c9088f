/*
 * Converts between UTF-8 and CP932 by binary search in two tables, one ordered by code point and
 * one by code. Towards CP932, NextCodePoint decodes strictly and one bad sequence or unmapped
 * character fails the whole text, which Sjis turns into an exception. Towards UTF-8 nothing fails:
 * '?' takes the place of what cannot be read.
 */
#include "machine/sjis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "machine/cp932_table.h"

namespace {

using cp932_table::Entry;

// The entry of `key` in a table sorted by `field`, or nullptr. (Not std::ranges: the browser
// build's C++ library has no ranges algorithms.)
const Entry* Find(std::span<const Entry> table, std::uint16_t Entry::*field, char32_t key) {
  // The search gives the first entry not below the key, so equality still has to be checked. The
  // key stays 32 bits wide, so a code point above 0xFFFF finds nothing instead of matching by its
  // low 16 bits.
  const auto found =
      std::lower_bound(table.begin(), table.end(), key,
                       [&](const Entry& entry, char32_t k) { return entry.*field < k; });
  return found != table.end() && (*found).*field == key ? &*found : nullptr;
}

bool IsDropped(char32_t codePoint) {
  return std::any_of(cp932_table::kDropped.begin(), cp932_table::kDropped.end(),
                     [&](const cp932_table::Range& range) {
                       return codePoint >= range.first && codePoint <= range.last;
                     });
}

// Three bytes are enough because table code points are 16 bits wide. U+3042 gives E3 81 82.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

// Moves i past the sequence only on success. The end of the text and a malformed sequence both
// give nullopt, so callers check i against the size first.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  if (i >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;  // the range of the first continuation byte
  unsigned char high = 0xBF;
  // C0 and C1 are refused because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    // The narrowed ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and
    // values above U+10FFFF (after F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (byte < low || byte > high) return std::nullopt;
    // Only the first continuation byte has a narrowed range.
    low = 0x80;
    high = 0xBF;
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  i += length;
  return codePoint;
}

std::optional<std::string> TrySjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> codePoint = NextCodePoint(utf8, i);
    if (!codePoint) return std::nullopt;
    // This comes before the lookup, so a dropped character vanishes instead of failing the text.
    if (IsDropped(*codePoint)) continue;
    const Entry* entry = Find(cp932_table::kByCodePoint, &Entry::codePoint, *codePoint);
    if (!entry) return std::nullopt;
    // A two-byte code goes out high byte first: 0x82A0 as 82 A0.
    if (entry->code > 0xFF) out += static_cast<char>(entry->code >> 8);
    out += static_cast<char>(entry->code & 0xFF);
  }
  return out;
}

std::string Sjis(std::string_view utf8) {
  std::optional<std::string> out = TrySjis(utf8);
  if (!out) {
    throw std::invalid_argument("text has a character without a CP932 code: " + std::string(utf8));
  }
  return std::move(*out);
}

std::string Utf8FromSjis(std::string_view sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    char32_t code = byte;
    std::size_t length = 1;
    if (IsLeadByte(byte)) {
      // Only the lead byte is consumed, so the byte after it is read afresh and an ASCII character
      // there survives.
      if (i + 1 >= sjis.size() || !IsTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
        out += '?';
        ++i;
        continue;
      }
      code = code << 8 | static_cast<unsigned char>(sjis[i + 1]);
      length = 2;
    }
    // ASCII bypasses the table; single bytes from 0x80 up, such as half-width katakana, are looked
    // up.
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (const Entry* entry = Find(cp932_table::kByCode, &Entry::code, code)) {
      AppendUtf8(out, entry->codePoint);
    } else {
      out += '?';
    }
    i += length;
  }
  return out;
}
