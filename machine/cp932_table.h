// The generated CP932 <-> Unicode table behind Sjis and Utf8FromSjis (made at build time by
// cp932gen from the build machine's iconv).
#pragma once

#include <cstdint>
#include <span>

namespace cp932_table {
// One character: its CP932 code (a byte, or lead << 8 | trail) and its code point. CP932 has
// characters of the Basic Multilingual Plane only.
struct Entry {
  std::uint16_t code;
  std::uint16_t codePoint;
};
// Every code that is a character, by code. Some characters have more than one code (the NEC
// and the IBM forms of the same character).
extern const std::span<const Entry> kByCode;
// Every code point that has a code, by code point, with the one code it is written as.
extern const std::span<const Entry> kByCodePoint;

// Code points first..last that are taken but written as nothing (glibc drops the tag
// characters U+E0000..U+E007F).
struct Range {
  char32_t first;
  char32_t last;
};
extern const std::span<const Range> kDropped;
}  // namespace cp932_table
