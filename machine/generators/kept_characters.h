// The characters a cut table keeps: every code point written in the program's source files,
// whose texts are UTF-8 literals. A build that cannot show other characters (the page, which
// loads its tables over the network) keeps only these.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Every code point of the UTF-8 files `paths` (bytes of no well-formed sequence are passed over);
// nullopt when a file cannot be read. (The generators make the table that machine/sjis.cpp's
// decoder reads, so they decode on their own.)
inline std::optional<std::set<std::uint32_t>> CharactersOf(const std::vector<std::string>& paths) {
  std::set<std::uint32_t> characters;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const int length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
      if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        continue;
      }
      std::uint32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
      bool wellFormed = true;
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) wellFormed = false;
        codePoint = codePoint << 6 | (next & 0x3Fu);
      }
      if (!wellFormed) {
        ++i;
        continue;
      }
      characters.insert(codePoint);
      i += static_cast<std::size_t>(length);
    }
  }
  return characters;
}
