/*
 * Turns the text layer and sound events into plain text. The snapshot walks the grid twice: the
 * first pass rebuilds characters from cells and converts Shift-JIS to UTF-8, the second writes a
 * colour digit or a dot for each cell. Sound events are formatted one at a time.
 */
#include "machine/snapshot.h"

#include <array>
#include <cstdio>

#include "machine/sjis.h"

namespace {

bool ShowsGlyph(std::uint16_t code) {
  return code != 0x20 && code != 0x8140 && code != 0;
}

}  // namespace

std::string TextSnapshot(const Machine& machine) {
  std::string out;
  out.reserve(kTextRows * (kTextColumns + 1) * 2 + 1 + kTextRows * (kTextColumns + 1));
  const auto cell = [&machine](int row, int column) -> const TextCell& {
    return machine.text[static_cast<std::size_t>(row * kTextColumns + column)];
  };
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns;) {
      const TextCell& here = cell(row, column);
      // A double-width character fills two cells with the same code, so it is written once and
      // both columns are skipped. A half without its partner falls through and becomes one blank,
      // which keeps later columns in place.
      if (here.half == TextCell::kLeftHalf && column + 1 < kTextColumns &&
          cell(row, column + 1).half == TextCell::kRightHalf &&
          cell(row, column + 1).code == here.code) {
        const std::string sjis{static_cast<char>(here.code >> 8),
                               static_cast<char>(here.code & 0xFF)};
        out += here.code == 0x8140 ? std::string("　") : Utf8FromSjis(sjis);
        column += 2;
        continue;
      }
      const unsigned code = here.code;
      // The single bytes that pass are 0x20..0x7E, copied as they are, and 0xA1..0xDF, the
      // half-width katakana, which need converting: 0xB1 becomes ｱ.
      if (here.half != TextCell::kWhole || code < 0x20 || code > 0xFF || code == 0x7F ||
          (code >= 0x80 && (code < 0xA1 || code > 0xDF))) {
        out += ' ';
      } else if (code < 0x80) {
        out += static_cast<char>(code);
      } else {
        out += Utf8FromSjis(std::string(1, static_cast<char>(code)));
      }
      ++column;
    }
    out += '\n';
  }
  out += '\n';
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& here = cell(row, column);
      bool glyph = ShowsGlyph(here.code);
      // Each half looks for its own partner, so a double-width character gets two digits, one per
      // column.
      if (here.half == TextCell::kLeftHalf) {
        glyph = glyph && column + 1 < kTextColumns &&
                cell(row, column + 1).half == TextCell::kRightHalf;
      } else if (here.half == TextCell::kRightHalf) {
        glyph = glyph && column > 0 && cell(row, column - 1).half == TextCell::kLeftHalf;
      } else {
        glyph = glyph && here.code < 0x100;
      }
      out += glyph ? static_cast<char>('0' + (here.colour & 7)) : '.';
    }
    out += '\n';
  }
  return out;
}

// A tone at 1'500'000'000 ns with 440 Hz and 300 ticks reads "1.50 tone 440 300".
std::string SoundLogLine(const SoundEvent& event) {
  std::array<char, 64> line{};
  const double seconds = static_cast<double>(event.nanos) / 1e9;
  switch (event.kind) {
    case SoundEvent::kTone:
      std::snprintf(line.data(), line.size(), "%.2f tone %d %d", seconds, event.hz, event.ticks);
      break;
    case SoundEvent::kGap:
      std::snprintf(line.data(), line.size(), "%.2f gap %d", seconds, event.ticks);
      break;
    case SoundEvent::kStop:
      std::snprintf(line.data(), line.size(), "%.2f stop", seconds);
      break;
  }
  return line.data();
}
