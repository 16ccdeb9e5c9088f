/*
 * Escapes text for JSON or for error messages, byte by byte and without decoding UTF-8.
 */
#include "machine/quoted_text.h"

#include <array>
#include <cstdio>

std::string JsonString(std::string_view text) {
  std::string json;
  json.reserve(text.size() + 2);
  json += '"';
  // Runs of bytes that stand as they are go in whole; only quotes, backslashes and control bytes
  // are escaped.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u != '"' && u != '\\' && u >= 0x20) continue;
    // For a"b this adds a when i is 1 and moves from to 2; the append after the loop adds b.
    json.append(text, from, i - from);
    from = i + 1;
    if (u == '"' || u == '\\') {
      json += '\\';
      json += text[i];
    } else {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", u);
      json += escape.data();
    }
  }
  // If the last byte was escaped, from equals the size and nothing is added.
  json.append(text, from);
  json += '"';
  return json;
}

std::string MessageText(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so a literal \x41 in the text cannot pass for an escaped byte.
    if (c >= 0x20 && c <= 0x7e && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::array<char, 8> buffer{};
      std::snprintf(buffer.data(), buffer.size(), "\\x%02X", c);
      out += buffer.data();
    }
  }
  // The limit counts input bytes: 40 of them can grow to 160 characters plus the dots.
  if (text.size() > limit) out += "...";
  return out;
}
