// Reading the headless machine's layers back in the terms the screens are written in: UTF-8
// text of a stretch of cells, a cell's colour, a pixel's colour.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/sjis.h"

inline const TextCell& CellAt(const Machine& m, int row, int column) {
  return m.text[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
}

// The characters of columns first..last of a row as UTF-8; a double-width character counts
// from its left half.
inline std::string RowText(const Machine& m, int row, int first = 1, int last = 80) {
  std::string sjis;
  for (int c = first; c <= last; ++c) {
    const TextCell& cell = CellAt(m, row, c);
    if (cell.part == TextCell::kRightHalf) continue;
    if (cell.part == TextCell::kLeftHalf) sjis += static_cast<char>(cell.code >> 8);
    sjis += static_cast<char>(cell.code & 0xFF);
  }
  return Utf8FromSjis(sjis);
}

// True when the stretch shows nothing: single-byte and full-width blanks only.
inline bool RowBlank(const Machine& m, int row, int first = 1, int last = 80) {
  for (int c = first; c <= last; ++c) {
    const std::uint16_t code = CellAt(m, row, c).code;
    if (code != 0x20 && code != 0x8140) return false;
  }
  return true;
}

inline int PixelAt(const Machine& m, int x, int y) {
  return m.pixels[static_cast<std::size_t>(y * 640 + x)];
}

// True when every character of the stretch but the blanks carries this colour.
inline bool RowInColour(const Machine& m, int row, int first, int last, int colour) {
  for (int c = first; c <= last; ++c) {
    const TextCell& cell = CellAt(m, row, c);
    if (cell.code != 0x20 && cell.colour != colour) return false;
  }
  return true;
}
