// Reading CP932 with the build machine's iconv, as both generators do.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Converts all of `in` in one go with `cd` (its state reset first); nullopt when iconv cannot
// or when the result would take more than 16 bytes.
inline std::optional<std::string> ConvertWhole(iconv_t cd, const std::string& in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char out[16];
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return std::nullopt;
  }
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

// The code point of CP932 bytes, when `cd` (CP932 to UTF-32LE) reads them as exactly one
// character.
inline std::optional<std::uint32_t> DecodeOne(iconv_t cd, const std::string& bytes) {
  const std::optional<std::string> utf32 = ConvertWhole(cd, bytes);
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  std::uint32_t codePoint = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    codePoint |= static_cast<std::uint32_t>(static_cast<unsigned char>((*utf32)[i])) << (8 * i);
  }
  return codePoint;
}
