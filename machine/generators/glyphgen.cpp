// Turns a Unifont hex file into the glyph table of machine/glyph_table.h, keyed by Shift-JIS
// (CP932) code. Usage: glyphgen UNIFONT.hex OUTPUT.cpp [SOURCE...]
//
// With SOURCE files, the table is cut to the double-byte characters written in them (the
// program's texts): every other code has no glyph. The single-byte glyphs are all kept.
//
// Single-byte codes 0x20..0x7E and 0xA1..0xDF take their 8 x 16 glyph. Double-byte codes take
// their 16 x 16 glyph; a glyph that Unifont draws 8 wide (arrows and the like) is centred in the
// 16-wide cell, since Shift-JIS gives every double-byte character two columns. The horizontal
// arrows take the 16-wide glyphs of the long arrows instead, so that they read as full-width
// arrows beside full-width text rather than as small marks in a wide cell.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/generators/cp932_iconv.h"
#include "machine/generators/kept_characters.h"
#include "machine/output_file.h"

namespace {

struct HexGlyph {
  int width = 0;                         // 8 or 16
  std::array<std::uint16_t, 16> rows{};  // 16-wide: all bits; 8-wide: the low byte
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadHexFile(const char* path, std::map<std::uint32_t, HexGlyph>& glyphs) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::uint32_t codePoint =
        static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    const std::string bits = line.substr(colon + 1);
    HexGlyph glyph;
    if (bits.size() == 32) {
      glyph.width = 8;
    } else if (bits.size() == 64) {
      glyph.width = 16;
    } else {
      continue;
    }
    const std::size_t digitsPerRow = static_cast<std::size_t>(glyph.width / 4);
    bool ok = true;
    for (std::size_t row = 0; row < 16; ++row) {
      std::uint16_t value = 0;
      for (std::size_t d = 0; d < digitsPerRow; ++d) {
        const int digit = HexValue(bits[row * digitsPerRow + d]);
        if (digit < 0) ok = false;
        value = static_cast<std::uint16_t>(value << 4 | (digit & 0xF));
      }
      glyph.rows[row] = value;
    }
    if (ok) glyphs[codePoint] = glyph;
  }
  return true;
}

// The Unicode code point of one CP932 character, or 0 when it has none.
std::uint32_t CodePointOf(iconv_t cd, const std::string& sjis) {
  return DecodeOne(cd, sjis).value_or(0);
}

void WriteBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  out << '{';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out << ',';
    out << static_cast<int>(bytes[i]);
  }
  out << '}';
}

// Full-width forms for characters that Unifont draws 8 wide: the glyph of another code point.
std::uint32_t FullWidthForm(std::uint32_t codePoint) {
  switch (codePoint) {
    case 0x2190:
      return 0x27F5;  // ← as ⟵
    case 0x2192:
      return 0x27F6;  // → as ⟶
    default:
      return codePoint;
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tenpaku_glyphgen UNIFONT.hex OUTPUT.cpp [SOURCE...]\n"
      "Writes the glyph table of the Shift-JIS characters, cut from the Unifont hex file, as C++\n"
      "source; given SOURCE files, only the single bytes and the characters those files write.\n";
  if (argc >= 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  std::optional<std::set<std::uint32_t>> kept;
  if (argc > 3) {
    kept = CharactersOf(std::vector<std::string>(argv + 3, argv + argc));
    if (!kept) {
      std::cerr << "glyphgen: cannot read the source files\n";
      return 1;
    }
  }
  std::map<std::uint32_t, HexGlyph> glyphs;
  if (!ReadHexFile(argv[1], glyphs)) {
    std::cerr << "glyphgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "glyphgen: iconv has no CP932\n";
    return 1;
  }

  std::vector<std::vector<std::uint8_t>> single(256);
  for (int byte = 0; byte < 256; ++byte) {
    if (!((byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF))) continue;
    const std::uint32_t cp = CodePointOf(cd, std::string(1, static_cast<char>(byte)));
    const auto found = glyphs.find(cp);
    if (cp == 0 || found == glyphs.end() || found->second.width != 8) continue;
    std::vector<std::uint8_t> rows(16);
    for (std::size_t r = 0; r < 16; ++r) rows[r] = static_cast<std::uint8_t>(found->second.rows[r]);
    single[static_cast<std::size_t>(byte)] = rows;
  }

  std::vector<std::vector<std::uint16_t>> index(60, std::vector<std::uint16_t>(256, 0));
  std::vector<std::vector<std::uint8_t>> doubles;
  for (int leadIndex = 0; leadIndex < 60; ++leadIndex) {
    const int lead = leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + leadIndex - 31;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::uint32_t cp = CodePointOf(cd, code);
      auto found = glyphs.find(cp);
      if (cp == 0 || found == glyphs.end() || (kept && !kept->contains(cp))) continue;
      if (found->second.width == 8) {
        const auto wide = glyphs.find(FullWidthForm(cp));
        if (wide != glyphs.end() && wide->second.width == 16) found = wide;
      }
      std::vector<std::uint8_t> rows(32);
      for (std::size_t r = 0; r < 16; ++r) {
        std::uint16_t bits = found->second.rows[r];
        if (found->second.width == 8) bits = static_cast<std::uint16_t>(bits << 4);
        rows[2 * r] = static_cast<std::uint8_t>(bits >> 8);
        rows[2 * r + 1] = static_cast<std::uint8_t>(bits & 0xFF);
      }
      doubles.push_back(rows);
      index[static_cast<std::size_t>(leadIndex)][static_cast<std::size_t>(trail)] =
          static_cast<std::uint16_t>(doubles.size());
    }
  }
  iconv_close(cd);

  std::ostringstream out;
  out << "// Generated by glyphgen from "
      << "Unifont"
      << "; do not edit.\n"
      << "#include \"machine/glyph_table.h\"\n\nnamespace glyph_table {\n";
  out << "const std::uint8_t kSingle[256][16] = {\n";
  for (const auto& rows : single) {
    WriteBytes(out, rows.empty() ? std::vector<std::uint8_t>(16, 0) : rows);
    out << ",\n";
  }
  out << "};\nconst bool kSingleHas[256] = {";
  for (std::size_t i = 0; i < 256; ++i)
    out << (i ? "," : "") << (single[i].empty() ? "false" : "true");
  out << "};\nconst std::uint16_t kDoubleIndex[kLeadCount][256] = {\n";
  for (const auto& row : index) {
    out << '{';
    for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << row[i];
    out << "},\n";
  }
  out << "};\nconst std::uint8_t kDouble[][32] = {\n";
  for (const auto& rows : doubles) {
    WriteBytes(out, rows);
    out << ",\n";
  }
  out << "};\n}  // namespace glyph_table\n";
  std::string error;
  if (!WriteOutputFile(argv[2], out.str(), error)) {
    std::cerr << "glyphgen: " << error << "\n";
    return 1;
  }
  return 0;
}
