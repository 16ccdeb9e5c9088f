// Shift-JIS (code page 932) texts. Screen texts are written in the source as UTF-8 literals and
// converted once, e.g. `static const std::string kTitle = Sjis("麻雀");`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 to CP932, as the build machine's iconv "CP932" converts (the table of
// machine/cp932_table.h). A character without a CP932 code is a programming error.
std::string Sjis(std::string_view utf8);
// The same for text from outside (typed keys): nullopt when a character has no CP932 code or the
// text is not UTF-8.
std::optional<std::string> TrySjis(std::string_view utf8);

// CP932 to UTF-8, for snapshots and tools. Bytes that form no character become "?".
std::string Utf8FromSjis(std::string_view sjis);

// The code point of the UTF-8 sequence at utf8[i], moving i past it; nullopt (i unmoved) for
// bytes that are no well-formed UTF-8: a stray or cut-short sequence, an overlong form, a
// surrogate or a value past U+10FFFF.
std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t& i);

// The width of a Shift-JIS text in text columns: one a byte, as a double-width character takes
// two bytes and two columns.
constexpr int TextWidth(std::string_view sjis) {
  return static_cast<int>(sjis.size());
}

// True for a byte that starts a double-width character (0x81..0x9F, 0xE0..0xFC).
constexpr bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
// True for a byte that can follow a lead byte (0x40..0x7E, 0x80..0xFC).
constexpr bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}
