// Reading the text layer back in the terms the screens are written in: the characters of a
// stretch of cells, what a stretch shows, and the colour of a cell. Rows and columns count from
// 1; a stretch takes a double-width character whose left half it holds, whole.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "machine/machine.h"
#include "machine/sjis.h"

using TextLayer = decltype(Machine::text);

inline const TextCell& CellAt(const TextLayer& text, int row, int column) {
  return text[static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1))];
}

// The Shift-JIS bytes of columns first..last of a row.
inline std::string RowSjis(const TextLayer& text, int row, int first = 1, int last = kTextColumns) {
  std::string sjis;
  for (int c = first; c <= last; ++c) {
    const TextCell& cell = CellAt(text, row, c);
    if (cell.half == TextCell::kRightHalf) continue;
    if (cell.half == TextCell::kLeftHalf) sjis += static_cast<char>(cell.code >> 8);
    sjis += static_cast<char>(cell.code & 0xFF);
  }
  return sjis;
}

// The same characters as UTF-8.
inline std::string RowText(const TextLayer& text, int row, int first = 1, int last = kTextColumns) {
  return Utf8FromSjis(RowSjis(text, row, first, last));
}

inline std::string TrimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// UTF-8 text as it shows: a full-width blank as two blanks, no blanks at the end.
inline std::string AsShown(std::string utf8) {
  for (std::size_t i; (i = utf8.find("　")) != std::string::npos;) utf8.replace(i, 3, "  ");
  return TrimmedRight(std::move(utf8));
}

// What columns first..last of a row show.
inline std::string ShownText(const TextLayer& text, int row, int first = 1,
                             int last = kTextColumns) {
  return AsShown(RowText(text, row, first, last));
}

// True unless the cell holds a blank, single-byte or full-width, or nothing.
inline bool ShowsGlyph(const TextCell& cell) {
  return cell.code != 0x20 && cell.code != 0x8140 && cell.code != 0;
}

// True when the stretch shows nothing.
inline bool RowBlank(const TextLayer& text, int row, int first = 1, int last = kTextColumns) {
  for (int c = first; c <= last; ++c) {
    if (ShowsGlyph(CellAt(text, row, c))) return false;
  }
  return true;
}

inline int ColourAt(const TextLayer& text, int row, int column) {
  return CellAt(text, row, column).colour;
}

// True when every character of the stretch but the single-byte blanks carries this colour.
inline bool RowInColour(const TextLayer& text, int row, int first, int last, int colour) {
  for (int c = first; c <= last; ++c) {
    const TextCell& cell = CellAt(text, row, c);
    if (cell.code != 0x20 && cell.colour != colour) return false;
  }
  return true;
}

// The same on a machine's text layer.
inline const TextCell& CellAt(const Machine& m, int row, int column) {
  return CellAt(m.text, row, column);
}
inline std::string RowSjis(const Machine& m, int row, int first = 1, int last = kTextColumns) {
  return RowSjis(m.text, row, first, last);
}
inline std::string RowText(const Machine& m, int row, int first = 1, int last = kTextColumns) {
  return RowText(m.text, row, first, last);
}
inline std::string ShownText(const Machine& m, int row, int first = 1, int last = kTextColumns) {
  return ShownText(m.text, row, first, last);
}
inline bool RowBlank(const Machine& m, int row, int first = 1, int last = kTextColumns) {
  return RowBlank(m.text, row, first, last);
}
inline int ColourAt(const Machine& m, int row, int column) {
  return ColourAt(m.text, row, column);
}
inline bool RowInColour(const Machine& m, int row, int first, int last, int colour) {
  return RowInColour(m.text, row, first, last, colour);
}
