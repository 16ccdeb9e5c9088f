// The terminal host's parts that need no terminal: how a frame becomes cells, and the key
// table's terminfo names.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "front_ends/terminal/cell_painter.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/key_table.h"
#include "machine/sjis.h"
#include "progress/progress.h"
#include "progress/progress_chart.h"
#include "progress/progress_texts.h"

void PrintTo(const TerminalCell& cell, std::ostream* out) {
  *out << "{U+" << std::hex << static_cast<std::uint32_t>(cell.character) << std::dec << ", "
       << int{cell.foreground} << " on " << int{cell.background} << "}";
}

namespace {

// A frame of one colour that a case paints on.
class CellFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

  // Pixels (x, y) of cell (row 1, column 1) and its neighbours, in cell coordinates.
  void Fill(int x0, int x1, int y0, int y1, int colour) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        frame_->pixels[static_cast<std::size_t>((16 + y) * 640 + 8 + x)] =
            static_cast<std::uint8_t>(colour);
      }
    }
  }
  void Put(int column, std::uint16_t code, TextCell::Half part, int colour) {
    frame_->text[static_cast<std::size_t>(80 + column)] =
        TextCell{code, static_cast<std::uint8_t>(colour), part};
  }
  static std::uint16_t CodeOf(const char* utf8) {
    const std::string sjis = Sjis(utf8);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 |
                                      static_cast<unsigned char>(sjis[1]));
  }
  TerminalCell Paint(int column = 1) { return painter_.Paint(*frame_, 1, column); }

  std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
  CellPainter painter_;
};

// Boxes of colour (x0, x1, y0, y1, colour) over cell (1, 1), or over (1, 1) and (1, 2) with x
// from 8; a black frame under them.
using Boxes = std::vector<std::array<int, 5>>;

struct GraphicsCase {
  const char* name;
  Boxes boxes;
  TerminalCell cell;
};

TEST_F(CellFrame, GraphicsShowAsTheMainColourWithTheNextAsBlockOrLineCharacters) {
  const std::vector<GraphicsCase> cases = {
      {"one colour", {{0, 7, 0, 15, kMagenta}}, {U' ', 7, kMagenta}},
      {"upper half", {{0, 7, 0, 7, kWhite}}, {U'▀', kWhite, kBlack}},
      {"the band's top edge", {{0, 7, 14, 15, kMagenta}}, {U'▁', kMagenta, kBlack}},
      {"the band's body", {{0, 7, 0, 8, kMagenta}}, {U'▀', kMagenta, kBlack}},
      {"a quadrant", {{0, 3, 0, 7, kBlue}}, {U'▘', kBlue, kBlack}},
      {"a dark quadrant on white",
       {{0, 7, 0, 15, kWhite}, {0, 3, 8, 15, kBlack}},
       {U'▖', kBlack, kWhite}},
      {"a line near the top", {{0, 7, 1, 1, kMagenta}}, {U'▔', kMagenta, kBlack}},
      {"a line across the middle", {{0, 7, 7, 7, kMagenta}}, {U'─', kMagenta, kBlack}},
      {"a line near the bottom", {{0, 7, 13, 13, kMagenta}}, {U'▁', kMagenta, kBlack}},
      {"a line at the left edge", {{0, 0, 0, 15, kWhite}}, {U'▏', kWhite, kBlack}},
      {"a line down the middle", {{3, 3, 0, 15, kWhite}}, {U'│', kWhite, kBlack}},
      {"a line at the right edge", {{7, 7, 0, 15, kWhite}}, {U'▕', kWhite, kBlack}},
      {"a corner", {{3, 7, 8, 8, kWhite}, {3, 3, 8, 15, kWhite}}, {U'┌', kWhite, kBlack}},
      {"a tee", {{0, 7, 8, 8, kWhite}, {3, 3, 0, 8, kWhite}}, {U'┴', kWhite, kBlack}},
      // One box's lower edge with its shadow, the next box's upper edge: the heavier shows.
      {"two edges", {{0, 7, 0, 1, kMagenta}, {0, 7, 15, 15, kMagenta}}, {U'▔', kMagenta, kBlack}},
      {"a few stray pixels", {{2, 3, 5, 5, kWhite}}, {U' ', 7, kBlack}},
  };
  for (const GraphicsCase& c : cases) {
    SCOPED_TRACE(c.name);
    frame_ = std::make_unique<Frame>();
    for (const auto& [x0, x1, y0, y1, colour] : c.boxes) Fill(x0, x1, y0, y1, colour);
    const TerminalCell cell = Paint();
    EXPECT_EQ(static_cast<std::uint32_t>(cell.character),
              static_cast<std::uint32_t>(c.cell.character));
    EXPECT_EQ(cell.background, c.cell.background);
    if (c.cell.character != U' ') {
      EXPECT_EQ(cell.foreground, c.cell.foreground);
    }
  }
}

TEST_F(CellFrame, ASlantingLineShowsOnceARowInTheCellThatHoldsItsMiddle) {
  // A 45-degree line over two cells of a row: the first holds its upper half, the second the
  // rows through the middle.
  for (int i = 0; i < 8; ++i) Fill(i, i, i, i, kMagenta);
  for (int i = 0; i < 8; ++i) Fill(8 + i, 8 + i, 4 + i, 4 + i, kMagenta);
  EXPECT_EQ(Paint(1).character, U' ');
  EXPECT_EQ(Paint(2).character, U'╲');
  frame_ = std::make_unique<Frame>();
  for (int i = 0; i < 8; ++i) Fill(7 - i, 7 - i, 4 + i, 4 + i, kMagenta);
  EXPECT_EQ(Paint(1).character, U'╱');
}

TEST_F(CellFrame, TextStandsOnTheMainColourUnlessThatHidesIt) {
  Fill(0, 7, 0, 11, kBlue);
  Put(1, 'A', TextCell::kWhole, kWhite);
  EXPECT_EQ(Paint(), (TerminalCell{U'A', kWhite, kBlue}));
  // White text on a cell three quarters white: the other quarter's colour keeps it readable.
  frame_ = std::make_unique<Frame>();
  Fill(0, 7, 0, 11, kWhite);
  Put(1, 'A', TextCell::kWhole, kWhite);
  EXPECT_EQ(Paint(), (TerminalCell{U'A', kWhite, kBlack}));
  // ... but not when the other colour is less than a quarter.
  Fill(0, 7, 12, 12, kWhite);
  EXPECT_EQ(Paint(), (TerminalCell{U'A', kWhite, kWhite}));
  // Half-width katakana.
  Put(1, 0xBD, TextCell::kWhole, kRed);
  EXPECT_EQ(Paint().character, U'ｽ');
}

struct TieCase {
  const char* name;
  Boxes boxes;
  bool text;  // a white A in the cell; otherwise the graphics alone
  TerminalCell cell;
};

TEST_F(CellFrame, ColoursThatTieGoToTheLowerColourNumber) {
  const std::vector<TieCase> cases = {
      {"the main colour under text",
       {{0, 3, 0, 15, kRed}, {4, 7, 0, 15, kBlue}},
       true,
       {U'A', kWhite, kBlue}},
      // White under white text gives way to the next colour, of which two cover a quarter each.
      {"the colour that keeps text readable",
       {{0, 7, 0, 7, kWhite}, {0, 7, 8, 11, kRed}, {0, 7, 12, 15, kBlue}},
       true,
       {U'A', kWhite, kBlue}},
      // Two lines of eight pixels on black: the ink is the one in blue.
      {"the graphics' ink",
       {{0, 7, 7, 7, kBlue}, {0, 7, 12, 12, kRed}},
       false,
       {U'─', kBlue, kBlack}},
  };
  for (const TieCase& c : cases) {
    SCOPED_TRACE(c.name);
    frame_ = std::make_unique<Frame>();
    for (const auto& [x0, x1, y0, y1, colour] : c.boxes) Fill(x0, x1, y0, y1, colour);
    if (c.text) Put(1, 'A', TextCell::kWhole, kWhite);
    EXPECT_EQ(Paint(), c.cell);
  }
}

struct WideCase {
  const char* name;
  Boxes boxes;
  std::uint8_t background;
};

TEST_F(CellFrame, ADoubleWidthCharactersBackgroundIsThatOfBothHalvesTogether) {
  const std::vector<WideCase> cases = {
      // Red leads the left half and blue the right one; green, second in each, leads the whole.
      {"the main colour",
       {{0, 15, 0, 15, kGreen},
        {0, 7, 0, 7, kRed},
        {0, 5, 8, 8, kRed},
        {8, 15, 0, 7, kBlue},
        {8, 13, 8, 8, kBlue}},
       kGreen},
      // Black would cover a quarter of one half's area but covers less than a quarter of both.
      {"the quarter that keeps white text readable",
       {{0, 15, 0, 15, kWhite},
        {0, 7, 0, 2, kBlack},
        {0, 3, 3, 3, kBlack},
        {8, 15, 0, 2, kBlack},
        {8, 11, 3, 3, kBlack}},
       kWhite},
  };
  const std::uint16_t man = CodeOf("萬");
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.name);
    frame_ = std::make_unique<Frame>();
    for (const auto& [x0, x1, y0, y1, colour] : c.boxes) Fill(x0, x1, y0, y1, colour);
    Put(1, man, TextCell::kLeftHalf, kWhite);
    Put(2, man, TextCell::kRightHalf, kWhite);
    EXPECT_EQ(Paint(1), (TerminalCell{U'萬', kWhite, c.background}));
    EXPECT_EQ(Paint(2), (TerminalCell{U'\0', kWhite, c.background}));
  }
}

TEST_F(CellFrame, DoubleWidthCharactersTakeTwoColumnsOrAreFollowedByABlank) {
  // 萬 is wide in the terminal: the second column belongs to it. Its background is the main
  // colour under both halves.
  Fill(0, 15, 0, 15, kWhite);
  Fill(0, 15, 0, 3, kBlue);
  const std::uint16_t man = CodeOf("萬");
  Put(1, man, TextCell::kLeftHalf, kRed);
  Put(2, man, TextCell::kRightHalf, kRed);
  EXPECT_EQ(Paint(1), (TerminalCell{U'萬', kRed, kWhite}));
  EXPECT_EQ(Paint(2), (TerminalCell{U'\0', kRed, kWhite}));
  // → is narrow in the terminal: a blank keeps the columns in place.
  const std::uint16_t arrow = CodeOf("→");
  Put(1, arrow, TextCell::kLeftHalf, kMagenta);
  Put(2, arrow, TextCell::kRightHalf, kMagenta);
  EXPECT_EQ(Paint(1), (TerminalCell{U'→', kMagenta, kWhite}));
  EXPECT_EQ(Paint(2), (TerminalCell{U' ', kMagenta, kWhite}));
  // The full-width blank and a half without its partner show the graphics: white below the
  // blue quarter.
  const TerminalCell graphics{U'▆', kWhite, kBlue};
  const std::uint16_t blank = CodeOf("　");
  Put(1, blank, TextCell::kLeftHalf, kWhite);
  Put(2, blank, TextCell::kRightHalf, kWhite);
  EXPECT_EQ(Paint(1), graphics);
  Put(1, man, TextCell::kLeftHalf, kRed);
  Put(2, ' ', TextCell::kWhole, kRed);
  EXPECT_EQ(Paint(1), graphics);
}

TEST(ChartCells, EveryPanelShowsTheMarkOfADayWhereverItFalls) {
  // One day of 13 problems of 13 tiles, all right, with a median of 9.94 s: the marks stand on
  // the top lines of both panels (100 % and, the axis reaching 10 s, 10 s).
  Summary summary;
  const DayNumber day = DayOf(2026, 12, 7);
  summary.days.push_back({day, 13, FiguresOf(std::vector<int>(13, 994), 13)});
  summary.firstDay = day;
  summary.lastDay = day;
  ASSERT_DOUBLE_EQ(summary.days[0].figures.medianSeconds, 9.94);
  HeadlessMachine headless;
  DrawProgressChart(summary, ProgressTextsOf(Language::kJapanese));
  Frame frame;
  ASSERT_TRUE(UpdateFrame(headless.machine, frame));
  const int colour = SizeColour(13);
  CellPainter painter;
  // Each panel's rows: from above its top line to its foot.
  for (const auto& [name, first, last] : {std::tuple{"percent", 4, 13}, std::tuple{"time", 14, 23}}) {
    SCOPED_TRACE(name);
    int marked = 0;
    for (int row = first; row <= last; ++row) {
      for (int column = 0; column < 80; ++column) {
        const TerminalCell cell = painter.Paint(frame, row, column);
        if ((cell.character != U' ' && cell.foreground == colour) || cell.background == colour) {
          ++marked;
        }
      }
    }
    EXPECT_GE(marked, 1);
  }
}

struct GiveWayCase {
  const char* name;
  std::vector<int> textRows;  // rows with a character in them
  std::vector<int> bandRows;  // rows of blanks on magenta
  int current;
  std::vector<int> changed;
  int expected;
};

TEST(RowToGiveWay, IsABlankRowTheLowestFirstElseTheEdgeAwayFromTheChanges) {
  std::vector<int> allButOne;
  for (int row = 1; row < 25; ++row) allButOne.push_back(row);
  std::vector<int> all = allButOne;
  all.push_back(0);
  std::vector<int> allBut14 = all;
  std::erase(allBut14, 14);
  const std::vector<GiveWayCase> cases = {
      {"blank screen: the last row", {}, {}, 24, {}, 24},
      {"text on the last row: the blank one above it", {2, 24}, {}, 24, {24}, 23},
      {"the row giving way stays while it is blank", {2}, {}, 23, {2}, 23},
      {"a band is not blank", {2}, {23, 24}, 24, {}, 22},
      {"the only blank row, the first", allButOne, {}, 24, {24}, 0},
      {"the only blank row, in the middle", allBut14, {}, 24, {24}, 14},
      {"no blank row: the first row gives way to a change on the last", all, {}, 24, {24}, 0},
      {"no blank row: it stays while the rows it hides keep still", all, {}, 0, {24}, 0},
      {"no blank row: the last row gives way to a change on the first", all, {}, 0, {0}, 24},
      {"no blank row any more in the middle: the first row", all, {}, 14, {14}, 0},
      {"no blank row any more near the top: the last row", all, {}, 3, {3}, 24},
  };
  for (const GiveWayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenCells cells{};
    for (const int row : c.textRows) cells[static_cast<std::size_t>(row * 80 + 5)].character = U'x';
    for (const int row : c.bandRows) {
      for (int column = 0; column < 80; ++column) {
        cells[static_cast<std::size_t>(row * 80 + column)].background = kMagenta;
      }
    }
    std::array<bool, 25> changed{};
    for (const int row : c.changed) changed[static_cast<std::size_t>(row)] = true;
    EXPECT_EQ(RowToGiveWay(cells, c.current, changed), c.expected);
  }
}

struct RepaintCase {
  const char* name;
  std::function<void(Frame& before, Frame& after)> change;
  std::vector<int> cells;  // row * 80 + column
};

TEST(CellsToRepaint, AreTheChangedCellsAndTheNeighboursOfDoubleWidthHalves) {
  const auto pixel = [](Frame& frame, int x, int y) {
    frame.pixels[static_cast<std::size_t>(y * 640 + x)] = kWhite;
  };
  const auto text = [](Frame& frame, int index, TextCell::Half part) {
    frame.text[static_cast<std::size_t>(index)] = TextCell{0x889D, kWhite, part};
  };
  const std::vector<RepaintCase> cases = {
      {"nothing", [](Frame&, Frame&) {}, {}},
      {"a cell's first pixel", [&](Frame&, Frame& after) { pixel(after, 8, 16); }, {81}},
      {"a cell's last pixel", [&](Frame&, Frame& after) { pixel(after, 15, 31); }, {81}},
      {"a pixel gone", [&](Frame& before, Frame&) { pixel(before, 639, 399); }, {1999}},
      {"a character", [&](Frame&, Frame& after) { text(after, 81, TextCell::kWhole); }, {81}},
      {"a half that appears",
       [&](Frame&, Frame& after) { text(after, 81, TextCell::kLeftHalf); },
       {80, 81, 82}},
      {"a half that goes",
       [&](Frame& before, Frame& after) {
         text(before, 81, TextCell::kRightHalf);
         text(after, 81, TextCell::kWhole);
       },
       {80, 81, 82}},
      {"a half at the start of a row",
       [&](Frame&, Frame& after) { text(after, 80, TextCell::kLeftHalf); },
       {80, 81}},
      {"a half at the end of a row",
       [&](Frame&, Frame& after) { text(after, 79, TextCell::kRightHalf); },
       {78, 79}},
  };
  for (const RepaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = std::make_unique<Frame>();
    const auto after = std::make_unique<Frame>();
    c.change(*before, *after);
    const std::array<bool, 80 * 25> repaint = CellsToRepaint(*before, *after);
    std::vector<int> cells;
    for (int i = 0; i < 80 * 25; ++i) {
      if (repaint[static_cast<std::size_t>(i)]) cells.push_back(i);
    }
    EXPECT_EQ(cells, c.cells);
  }
}

TEST(TerminalKeys, EveryTerminfoNameIsAKeyOfTheTerminalAndHasOneMeaning) {
  // tmux's description, which the tests run under, names every key the table asks for but
  // keypad Enter, which the front end knows by its sequence.
  int error = 0;
  ASSERT_EQ(setupterm("tmux-256color", -1, &error), OK);
  std::set<std::string_view> seen;
  for (const KeyName& key : kKeyNames) {
    for (const std::string_view name : {key.terminfo, key.terminfoShift}) {
      if (name.empty()) continue;
      EXPECT_TRUE(seen.insert(name).second) << name;
      EXPECT_EQ(name.substr(0, 1), "k") << name;
      if (name == "kent") continue;
      const char* sequence = tigetstr(std::string(name).c_str());
      EXPECT_TRUE(sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) << name;
    }
    // A key that arrives as its own character has no name.
    if (key.terminfo.empty()) {
      EXPECT_EQ(key.code.size(), 1u) << key.token;
    }
  }
  del_curterm(cur_term);
}

}  // namespace
