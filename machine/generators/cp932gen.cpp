// Writes the CP932 <-> Unicode table of machine/cp932_table.h as the build machine's iconv
// converts, so that the program converts the same way without needing a CP932 converter at run
// time. Usage: cp932gen OUTPUT.cpp [SOURCE...]
//
// With SOURCE files, the table is cut to the single bytes and the characters written in them (the
// program's texts): any other character has no code.
//
// Codes: every single byte, and every lead and trail byte pair as machine/sjis.h defines them.
// Code points: all of Unicode, so that characters that iconv writes as the code of another
// character (one-way mappings) are kept too, and so are those that it takes and writes as nothing.
#include <iconv.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/generators/cp932_iconv.h"
#include "machine/generators/kept_characters.h"
#include "machine/output_file.h"
#include "machine/sjis.h"

namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The code point of one CP932 code, when iconv reads it as exactly one character.
std::optional<std::uint32_t> Decode(iconv_t cd, std::uint32_t code) {
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  return DecodeOne(cd, bytes);
}

// What iconv writes a code point as.
std::optional<std::string> Encode(iconv_t cd, std::uint32_t codePoint) {
  std::string utf32(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) utf32[i] = static_cast<char>(codePoint >> (8 * i) & 0xFF);
  return ConvertWhole(cd, utf32);
}

// The code of the bytes that iconv writes for one character, if they are one CP932 code.
std::optional<std::uint32_t> CodeOf(const std::string& bytes) {
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  if (bytes.size() != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const auto trail = static_cast<unsigned char>(bytes[1]);
  if (!IsLeadByte(lead) || !IsTrailByte(trail)) return std::nullopt;
  return static_cast<std::uint32_t>(lead << 8 | trail);
}

// Writes `name` as a span over a constant array of `type` {first, second} pairs, in hex.
void WritePairs(std::ostream& out, const char* type, const char* name, const Pairs& pairs) {
  out << "constexpr std::array<" << type << ", " << pairs.size() << "> " << name << "Data{{\n"
      << std::hex;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    out << "{0x" << pairs[i].first << ",0x" << pairs[i].second << "},";
    if (i % 8 == 7) out << '\n';
  }
  out << std::dec << "}};\nconstinit const std::span<const " << type << "> " << name << "(" << name
      << "Data);\n";
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tenpaku_cp932gen OUTPUT.cpp [SOURCE...]\n"
      "Writes the CP932 <-> Unicode table, made with iconv, as C++ source; given SOURCE files,\n"
      "only the single bytes and the characters those files write.\n";
  if (argc >= 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  std::optional<std::set<std::uint32_t>> kept;
  if (argc > 2) {
    kept = CharactersOf(std::vector<std::string>(argv + 2, argv + argc));
    if (!kept) {
      std::cerr << "cp932gen: cannot read the source files\n";
      return 1;
    }
  }
  // A code is kept when it is a single byte or its character is one of the kept.
  const auto keeps = [&kept](std::uint32_t code, std::uint32_t codePoint) {
    return !kept || code <= 0xFF || kept->contains(codePoint);
  };
  const iconv_t decoder = iconv_open("UTF-32LE", "CP932");
  const iconv_t encoder = iconv_open("CP932", "UTF-32LE");
  if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "cp932gen: iconv has no CP932\n";
    return 1;
  }

  Pairs byCode;  // {code, code point}
  for (std::uint32_t byte = 0; byte <= 0xFF; ++byte) {
    if (const auto codePoint = Decode(decoder, byte)) byCode.emplace_back(byte, *codePoint);
  }
  for (std::uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (std::uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      const std::uint32_t code = lead << 8 | trail;
      const auto codePoint = Decode(decoder, code);
      if (codePoint && keeps(code, *codePoint)) byCode.emplace_back(code, *codePoint);
    }
  }
  Pairs byCodePoint;  // {code, code point}, in code point order
  Pairs dropped;      // {first, last} code points
  for (std::uint32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;  // surrogates are no characters
    const std::optional<std::string> bytes = Encode(encoder, codePoint);
    if (!bytes) continue;
    if (bytes->empty()) {
      if (dropped.empty() || dropped.back().second + 1 != codePoint) {
        dropped.emplace_back(codePoint, codePoint);
      } else {
        dropped.back().second = codePoint;
      }
    } else if (const auto code = CodeOf(*bytes); code && keeps(*code, codePoint)) {
      byCodePoint.emplace_back(*code, codePoint);
    }
  }
  iconv_close(decoder);
  iconv_close(encoder);
  for (const Pairs* table : {&byCode, &byCodePoint}) {
    for (const auto& [code, codePoint] : *table) {
      if (codePoint > 0xFFFF) {
        std::cerr << "cp932gen: iconv gives a character outside the Basic Multilingual Plane\n";
        return 1;
      }
    }
  }

  std::ostringstream out;
  out << "// Generated by cp932gen from the C library's iconv; do not edit.\n"
      << "#include \"machine/cp932_table.h\"\n\n#include <array>\n\nnamespace cp932_table {\n";
  WritePairs(out, "Entry", "kByCode", byCode);
  WritePairs(out, "Entry", "kByCodePoint", byCodePoint);
  WritePairs(out, "Range", "kDropped", dropped);
  out << "}  // namespace cp932_table\n";
  std::string error;
  if (!WriteOutputFile(argv[1], out.str(), error)) {
    std::cerr << "cp932gen: " << error << "\n";
    return 1;
  }
  return 0;
}
