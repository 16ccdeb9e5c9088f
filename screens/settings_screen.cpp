/*
 * Draws the settings page in two steps: DrawSettingsScreen clears the screen and prints what
 * stays, then DrawSettingRow adds the value of one row. A row can be drawn again by itself, since
 * it overwrites its arrow, box and value; when the choice moves, both the old and the new row need
 * drawing.
 */
#include "screens/settings_screen.h"

#include <algorithm>
#include <cstddef>

#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/menu_screen.h"

namespace {

constexpr int kArrowColumn = 10;
constexpr int kLabelColumn = 14;
constexpr int kValueColumn = 46;
constexpr int kValueWidth = 16;  // the widest value with a blank each side
constexpr int kLegendRow = 22;

// The text row's top pixel line, and a column's left pixel.
constexpr int RowTop(int row) {
  return (row - 1) * 16;
}
constexpr int ColumnLeft(int column) {
  return (column - 1) * 8;
}

// `text` centred in kValueWidth columns.
std::string CentredValue(const std::string& text) {
  const std::size_t width = static_cast<std::size_t>(kValueWidth);
  // A text of 4 bytes gets 6 blanks before and 6 behind. The min calls here and below keep the
  // unsigned subtractions from wrapping when the text is longer than the field; such a text comes
  // back uncut.
  const std::size_t before = (width - std::min(text.size(), width)) / 2;
  std::string line = std::string(before, ' ') + text;
  line.append(width - std::min(line.size(), width), ' ');
  return line;
}

}  // namespace

void DrawSettingsScreen(const ScreenTexts& texts, const std::string& titleLine,
                        const std::string& creditLine) {
  ClearScreen();
  DrawMenuBand(titleLine, creditLine);
  const SettingsTexts& page = texts.settings;
  PrintAt(7, page.heading.column, page.heading.text);
  for (int row = 0; row < kSettingsRows; ++row) {
    PrintAt(SettingsScreenRow(row), kLabelColumn, page.labels[static_cast<std::size_t>(row)]);
  }
  SetTextColour(kMagenta);
  PrintAt(kLegendRow, kLabelColumn, page.legend);
  SetTextColour(kWhite);
}

void DrawSettingRow(const ScreenTexts& texts, int row, int value, bool chosen) {
  static const std::string kArrow = Sjis("→");
  const int screenRow = SettingsScreenRow(row);
  const std::vector<std::string>& values = texts.settings.values[static_cast<std::size_t>(row)];
  SetTextColour(kWhite);
  PrintAt(screenRow, kArrowColumn, chosen ? kArrow : std::string("  "));
  // Row 0 gives x 359 to 487 and y 126 to 144. Black wipes the white box of an earlier choice, and
  // the text must follow the fill.
  FillBox(ColumnLeft(kValueColumn) - 1, RowTop(screenRow) - 2,
          ColumnLeft(kValueColumn + kValueWidth) - 1, RowTop(screenRow + 1),
          chosen ? kWhite : kBlack);
  SetTextColour(chosen ? kBlack : kWhite);
  // A value outside the row's list makes at() throw.
  PrintAt(screenRow, kValueColumn, CentredValue(values.at(static_cast<std::size_t>(value))));
  SetTextColour(kWhite);
}
