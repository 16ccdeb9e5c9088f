// How a frame becomes terminal cells: each text cell shows its character in its colour over the
// colour that most of the graphics pixels under it have; cells without text show the graphics
// as block and line characters. Pure functions of the frame (and of the current LC_CTYPE, which
// says which characters the terminal shows wide); no terminal is needed.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "front_ends/seam/front_end.h"

// One column of one terminal row.
struct TerminalCell {
  char32_t character = U' ';    // 0: the second column of the double-width character before it
  std::uint8_t foreground = 7;  // colour numbers of the machine
  std::uint8_t background = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Turns a frame into terminal cells. Double-width characters take two columns where the
// terminal shows them wide (wcwidth of the current LC_CTYPE); others are followed by a blank.
class CellPainter {
 public:
  // The cell of text row `row` (0..24) and column `column` (0..79).
  TerminalCell Paint(const Frame& frame, int row, int column);

 private:
  char32_t CharacterOf(std::uint16_t code);
  std::unordered_map<std::uint16_t, char32_t> characters_;
};

// The cells (row * 80 + column) whose text or pixels differ between `before` and `after`, and
// the cells beside a half of a double-width character among them: the cells to paint again.
std::array<bool, 80 * 25> CellsToRepaint(const Frame& before, const Frame& after);

// The cells of a whole screen, row * 80 + column.
using ScreenCells = std::array<TerminalCell, 80 * 25>;

// Whether row `row` (0..24) shows nothing: blanks on black throughout.
bool BlankRow(const ScreenCells& cells, int row);

// On a terminal one row short of the program's 25, the row that gives way (the rows below it
// move up one): `current` while it is blank, else the lowest blank row, so that no text is lost;
// when no row is blank, the first row or the last, whichever keeps the row that gives way now
// (its rows `changed` since the last choice among them) in view.
int RowToGiveWay(const ScreenCells& cells, int current, const std::array<bool, 25>& changed);
