#include "front_ends/terminal/cell_painter.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "machine/sjis.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The pixels of one cell as bits: row y in byte y % 8 of `top` (rows 0..7) or `bottom` (8..15),
// column x in bit x of that byte.
struct Bits {
  std::uint64_t top = 0;
  std::uint64_t bottom = 0;
  friend constexpr Bits operator|(Bits a, Bits b) { return {a.top | b.top, a.bottom | b.bottom}; }
  friend constexpr Bits operator^(Bits a, Bits b) { return {a.top ^ b.top, a.bottom ^ b.bottom}; }
  constexpr Bits operator~() const { return {~top, ~bottom}; }
  constexpr bool Has(int x, int y) const {
    return (((y < 8 ? top : bottom) >> ((y % 8) * 8 + x)) & 1) != 0;
  }
};

constexpr Bits Rect(int x0, int x1, int y0, int y1) {
  Bits bits;
  for (int y = y0; y <= y1; ++y) {
    const std::uint64_t row = ((1ull << (x1 + 1)) - 1) & ~((1ull << x0) - 1);
    (y < 8 ? bits.top : bits.bottom) |= row << ((y % 8) * 8);
  }
  return bits;
}

int Count(Bits bits) {
  return std::popcount(bits.top) + std::popcount(bits.bottom);
}

// A block character and the part of the cell that its foreground covers.
struct Shape {
  char32_t character;
  Bits ink;
};

constexpr Bits kUpperLeft = Rect(0, 3, 0, 7);
constexpr Bits kUpperRight = Rect(4, 7, 0, 7);
constexpr Bits kLowerLeft = Rect(0, 3, 8, 15);
constexpr Bits kLowerRight = Rect(4, 7, 8, 15);

// Halves, eighths and quadrants; each also stands for its inverse with the colours swapped.
constexpr std::array<Shape, 28> kShapes{{
    {U'▀', Rect(0, 7, 0, 7)},
    {U'▁', Rect(0, 7, 14, 15)},
    {U'▂', Rect(0, 7, 12, 15)},
    {U'▃', Rect(0, 7, 10, 15)},
    {U'▄', Rect(0, 7, 8, 15)},
    {U'▅', Rect(0, 7, 6, 15)},
    {U'▆', Rect(0, 7, 4, 15)},
    {U'▇', Rect(0, 7, 2, 15)},
    {U'▔', Rect(0, 7, 0, 1)},
    {U'▏', Rect(0, 0, 0, 15)},
    {U'▎', Rect(0, 1, 0, 15)},
    {U'▍', Rect(0, 2, 0, 15)},
    {U'▌', Rect(0, 3, 0, 15)},
    {U'▋', Rect(0, 4, 0, 15)},
    {U'▊', Rect(0, 5, 0, 15)},
    {U'▉', Rect(0, 6, 0, 15)},
    {U'▐', Rect(4, 7, 0, 15)},
    {U'▕', Rect(7, 7, 0, 15)},
    {U'▖', kLowerLeft},
    {U'▗', kLowerRight},
    {U'▘', kUpperLeft},
    {U'▝', kUpperRight},
    {U'▚', kUpperLeft | kLowerRight},
    {U'▞', kUpperRight | kLowerLeft},
    {U'▙', kUpperLeft | kLowerLeft | kLowerRight},
    {U'▛', kUpperLeft | kUpperRight | kLowerLeft},
    {U'▜', kUpperLeft | kUpperRight | kLowerRight},
    {U'▟', kUpperRight | kLowerLeft | kLowerRight},
}};

// The pixels of cell (row, column) in `colour`.
Bits ColourBits(const Frame& frame, int row, int column, int colour) {
  Bits bits;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* line =
        &frame
             .pixels[static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * kCellWidth)];
    std::uint64_t byte = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (line[x] == colour) byte |= 1u << x;
    }
    (y < 8 ? bits.top : bits.bottom) |= byte << ((y % 8) * 8);
  }
  return bits;
}

using ColourCounts = std::array<int, 8>;

void AddCounts(const Frame& frame, int row, int column, ColourCounts& counts) {
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* line =
        &frame
             .pixels[static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * kCellWidth)];
    for (int x = 0; x < kCellWidth; ++x) ++counts[line[x] & 7];
  }
}

// The most frequent colour, and the most frequent of the others (the lower number on a tie).
std::pair<int, int> TopTwo(const ColourCounts& counts) {
  int first = 0;
  for (int c = 1; c < 8; ++c) {
    if (counts[c] > counts[first]) first = c;
  }
  int second = first == 0 ? 1 : 0;
  for (int c = 0; c < 8; ++c) {
    if (c != first && counts[c] > counts[second]) second = c;
  }
  return {first, second};
}

// Positions (rows or columns) that are lines: inked at `threshold` or more.
struct Lines {
  int first = -1;  // the run of adjacent lines with the most ink; -1 when there is none
  int last = -1;
  bool thick = false;  // some run is more than two wide: a filled area, not a line
  std::array<bool, kCellHeight> on{};
};

template <std::size_t N>
Lines FindLines(const std::array<int, N>& ink, int threshold) {
  Lines lines;
  int most = 0;
  for (std::size_t i = 0; i < N;) {
    if (ink[i] < threshold) {
      ++i;
      continue;
    }
    std::size_t end = i;
    int sum = 0;
    for (; end < N && ink[end] >= threshold; ++end) {
      sum += ink[end];
      lines.on[end] = true;
    }
    if (end - i > 2) lines.thick = true;
    if (sum > most) {
      most = sum;
      lines.first = static_cast<int>(i);
      lines.last = static_cast<int>(end) - 1;
    }
    i = end;
  }
  return lines;
}

// The box-drawing character of a cell whose ink is thin horizontal and vertical lines, or
// nullopt. A lone line near the cell's edge becomes an eighth block there, so that an outline
// around a text stays close to it.
std::optional<char32_t> LineCharacter(Bits ink) {
  std::array<int, kCellHeight> rowInk{};
  std::array<int, kCellWidth> columnInk{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (ink.Has(x, y)) {
        ++rowInk[y];
        ++columnInk[x];
      }
    }
  }
  // Lines: rows and columns at least half inked. Where two lines run through a cell (the edges
  // of two boxes), the one with more ink stands for both.
  const Lines rows = FindLines(rowInk, kCellWidth / 2);
  const Lines columns = FindLines(columnInk, kCellHeight / 2);
  if (rows.first < 0 && columns.first < 0) return std::nullopt;
  if (rows.thick || columns.thick) return std::nullopt;
  // Almost all the ink must lie on lines.
  int stray = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (ink.Has(x, y) && !rows.on[y] && !columns.on[x]) ++stray;
    }
  }
  if (stray > 4) return std::nullopt;
  const int rowFirst = rows.first;
  const int rowLast = rows.last;
  const int columnFirst = columns.first;
  const int columnLast = columns.last;

  if (columnFirst < 0) {
    if (rowLast <= 3) return U'▔';
    if (rowFirst >= 12) return U'▁';
    return U'─';
  }
  if (rowFirst < 0) {
    if (columnLast <= 1) return U'▏';
    if (columnFirst >= 6) return U'▕';
    return U'│';
  }
  // Both: the arms that leave the crossing.
  const auto inkIn = [&ink](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += ink.Has(x, y) ? 1 : 0;
    }
    return n;
  };
  const bool left = inkIn(0, columnFirst - 1, rowFirst, rowLast) >= 2;
  const bool right = inkIn(columnLast + 1, kCellWidth - 1, rowFirst, rowLast) >= 2;
  const bool up = inkIn(columnFirst, columnLast, 0, rowFirst - 1) >= 3;
  const bool down = inkIn(columnFirst, columnLast, rowLast + 1, kCellHeight - 1) >= 3;
  // Indexed by left | right << 1 | up << 2 | down << 3.
  static constexpr std::array<char32_t, 16> kBoxes{
      U' ', U'╴', U'╶', U'─', U'╵', U'┘', U'└', U'┴',
      U'╷', U'┐', U'┌', U'┬', U'│', U'┤', U'├', U'┼',
  };
  const char32_t box = kBoxes[(left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0)];
  if (box == U' ') return std::nullopt;
  return box;
}

// ╲ or ╱ for a cell whose ink is a thin slanting line through its middle rows, or nullopt.
std::optional<char32_t> DiagonalCharacter(Bits ink) {
  double n = 0;
  double sumX = 0;
  double sumY = 0;
  double sumXX = 0;
  double sumYY = 0;
  double sumXY = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    int inRow = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (!ink.Has(x, y)) continue;
      ++inRow;
      n += 1;
      sumX += x;
      sumY += y;
      sumXX += x * x;
      sumYY += y * y;
      sumXY += x * y;
    }
    if (inRow > 3) return std::nullopt;
  }
  // A slanting line crosses two or three cells of a row; the one that holds its middle shows it.
  if (n < 4 || sumY / n < 4 || sumY / n >= 12) return std::nullopt;
  const double varX = sumXX - sumX * sumX / n;
  const double varY = sumYY - sumY * sumY / n;
  const double cov = sumXY - sumX * sumY / n;
  if (varX <= 0 || varY <= 0) return std::nullopt;
  const double correlation = cov / std::sqrt(varX * varY);
  if (correlation > 0.8) return U'╲';
  if (correlation < -0.8) return U'╱';
  return std::nullopt;
}

// Whether the ink holds a filled 3 x 3 square: a filled area such as a chart's 5 x 5 mark, one
// cell of which holds such a square wherever the mark falls; lines and bands two pixels wide
// never make one.
bool HasFilledSquare(Bits ink) {
  const auto row = [&ink](int y) {
    return static_cast<unsigned>((y < 8 ? ink.top : ink.bottom) >> ((y % 8) * 8)) & 0xFFu;
  };
  for (int y = 0; y + 2 < kCellHeight; ++y) {
    const unsigned all = row(y) & row(y + 1) & row(y + 2);
    if ((all & (all >> 1) & (all >> 2)) != 0) return true;
  }
  return false;
}

// A cell that shows only graphics: its main colour as the background, and the second colour
// drawn as the line or block character that covers it best.
TerminalCell GraphicsCell(const Frame& frame, int row, int column) {
  ColourCounts counts{};
  AddCounts(frame, row, column, counts);
  const auto [main, second] = TopTwo(counts);
  TerminalCell cell{U' ', 7, static_cast<std::uint8_t>(main)};
  if (counts[second] == 0) return cell;
  const Bits ink = ColourBits(frame, row, column, second);
  const auto inked = [&](char32_t c) {
    return TerminalCell{c, static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(main)};
  };
  if (const std::optional<char32_t> line = LineCharacter(ink)) return inked(*line);
  if (const std::optional<char32_t> slant = DiagonalCharacter(ink)) return inked(*slant);
  int bestError = Count(ink);  // of the blank cell
  for (const Shape& shape : kShapes) {
    const int error = Count(ink ^ shape.ink);
    if (error < bestError) {
      bestError = error;
      cell = inked(shape.character);
    }
    const int inverseError = Count(ink ^ ~shape.ink);
    if (inverseError < bestError) {
      bestError = inverseError;
      cell = TerminalCell{shape.character, static_cast<std::uint8_t>(main),
                          static_cast<std::uint8_t>(second)};
    }
  }
  // A small filled area that no shape covers better than the blank (a mark that falls across
  // cells, or into the middle of one) still shows, as the shape nearest to it.
  if (cell.character == U' ' && HasFilledSquare(ink)) {
    int nearest = -1;
    for (const Shape& shape : kShapes) {
      const int error = Count(ink ^ shape.ink);
      if (nearest < 0 || error < nearest) {
        nearest = error;
        cell = inked(shape.character);
      }
    }
  }
  return cell;
}

// The background of text over cells [column, column + width): the main colour under them,
// unless that is the text's own colour and another colour covers a quarter, which then keeps
// the text readable.
std::uint8_t TextBackground(const Frame& frame, int row, int column, int width, int textColour) {
  ColourCounts counts{};
  for (int c = column; c < column + width; ++c) AddCounts(frame, row, c, counts);
  const auto [main, second] = TopTwo(counts);
  if (main == textColour && counts[second] * 4 >= width * kCellWidth * kCellHeight) {
    return static_cast<std::uint8_t>(second);
  }
  return static_cast<std::uint8_t>(main);
}

// The blank and the full-width blank show the graphics under them.
bool Blank(std::uint16_t code) {
  return code == 0x20 || code == 0x8140 || code == 0;
}

// The first character of a UTF-8 text, or 0.
char32_t DecodeUtf8(std::string_view text) {
  std::size_t i = 0;
  return NextCodePoint(text, i).value_or(0);
}

bool ShownWide(char32_t c) {
  return wcwidth(static_cast<wchar_t>(c)) == 2;
}

}  // namespace

char32_t CellPainter::CharacterOf(std::uint16_t code) {
  if (code < 0x80) return code;
  const auto found = characters_.find(code);
  if (found != characters_.end()) return found->second;
  std::string sjis;
  if (code > 0xFF) sjis += static_cast<char>(code >> 8);
  sjis += static_cast<char>(code & 0xFF);
  char32_t c = DecodeUtf8(Utf8FromSjis(sjis));
  if (c == 0) c = U'?';
  characters_.emplace(code, c);
  return c;
}

TerminalCell CellPainter::Paint(const Frame& frame, int row, int column) {
  const auto text = [&frame, row](int c) -> const TextCell& {
    return frame.text[static_cast<std::size_t>(row * 80 + c)];
  };
  const TextCell& here = text(column);
  // A double-width character shows where both halves stand together.
  const auto pairStarts = [&](int c) {
    return c >= 0 && c + 1 < 80 && text(c).half == TextCell::kLeftHalf &&
           text(c + 1).half == TextCell::kRightHalf && text(c + 1).code == text(c).code &&
           !Blank(text(c).code);
  };
  int start = -1;
  if (here.half == TextCell::kLeftHalf && pairStarts(column)) start = column;
  if (here.half == TextCell::kRightHalf && pairStarts(column - 1)) start = column - 1;
  if (start >= 0) {
    const TextCell& lead = text(start);
    const char32_t c = CharacterOf(lead.code);
    const auto colour = static_cast<std::uint8_t>(lead.colour & 7);
    const std::uint8_t background = TextBackground(frame, row, start, 2, colour);
    if (column == start) return {c, colour, background};
    return {ShownWide(c) ? U'\0' : U' ', colour, background};
  }
  const unsigned code = here.code;
  const bool single = here.half == TextCell::kWhole &&
                      ((code > 0x20 && code < 0x7F) || (code >= 0xA1 && code <= 0xDF));
  if (!single) return GraphicsCell(frame, row, column);
  const auto colour = static_cast<std::uint8_t>(here.colour & 7);
  return {CharacterOf(here.code), colour, TextBackground(frame, row, column, 1, colour)};
}

std::array<bool, 80 * 25> CellsToRepaint(const Frame& before, const Frame& after) {
  std::array<bool, 80 * 25> dirty{};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int i = row * 80 + column;
      bool changed = after.text[i] != before.text[i];
      for (int y = 0; y < kCellHeight && !changed; ++y) {
        const std::size_t p =
            static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * kCellWidth);
        changed = std::memcmp(&after.pixels[p], &before.pixels[p], kCellWidth) != 0;
      }
      if (!changed) continue;
      dirty[i] = true;
      const bool half =
          after.text[i].half != TextCell::kWhole || before.text[i].half != TextCell::kWhole;
      if (half && column > 0) dirty[i - 1] = true;
      if (half && column < 79) dirty[i + 1] = true;
    }
  }
  return dirty;
}

bool BlankRow(const ScreenCells& cells, int row) {
  for (int column = 0; column < 80; ++column) {
    const TerminalCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
    if (cell.character != U' ' || cell.background != 0) return false;
  }
  return true;
}

int RowToGiveWay(const ScreenCells& cells, int current, const std::array<bool, 25>& changed) {
  if (BlankRow(cells, current)) return current;
  for (int row = 24; row >= 0; --row) {
    if (BlankRow(cells, row)) return row;
  }
  const bool edge = current == 0 || current == 24;
  if (edge && !changed[static_cast<std::size_t>(current)]) return current;
  return current >= 12 ? 0 : 24;
}
