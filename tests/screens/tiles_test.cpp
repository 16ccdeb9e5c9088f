/*
 * Checks the tile pictures pixel by pixel, the choice of tile style from the command line, and the
 * text rows that go with the tiles: suits on row 22, hand numerals on row 21, winning numbers on
 * row 19. For the pictures, Snapshot turns the pixels around a tile into strings through Symbol,
 * which are compared with the two drawn patterns. Hand and Waits build the arrays that the text
 * functions take. The drawing functions act on the installed machine, so a HeadlessMachine is
 * created first, with a command line where the style matters.
 */
#include "screens/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/headless.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"

namespace {

// One tile with a magenta band behind rows Y+34 ... Y+44, as both screens draw it, seen over
// x = X-1 ... X+38, y = Y-1 ... Y+44. '#' white, '.' black, 'b' blue, 'm' magenta.
const std::vector<std::string> kPlainTile = {
    "........................................", "..##################################....",
    ".#..................................#...", ".#...................................#..",
    ".#...................................#..", ".#...................................##.",
    ".#...................................##.", ".#...................................##.",
    ".#...................................##.", ".#...................................##.",
    ".#...................................##.", ".#...................................##.",
    ".#.................................#.##.", ".#.................................#.##.",
    ".#...................................##.", ".#...................................##.",
    ".#.................................#.##.", ".#.................................#.##.",
    ".#.................................#..#.", ".#.................................#..#.",
    ".#.................................#..#.", ".#.................................#..#.",
    ".#.................................#..#.", ".#.................................#..#.",
    ".#.................................#..#.", ".#.................................#..#.",
    ".#.................................#..#.", ".#.................................#..#.",
    ".#.................................#.##.", ".#.................................#.##.",
    ".#.................................#.##.", ".#.................................#.##.",
    ".#.................................#.##.", ".#.................................#.##.",
    ".#.................................#.##.", "m#.................................#.##m",
    "m#.................................#.##m", "m#.................................#.##m",
    "m#.................................#.##m", "m#.................................#.##m",
    "m#................................#..##m", "m#..............##################...##m",
    "mm#.................................###m", "mmm####################################m",
    "mmmmm#################################mm", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};

// The same shape as kPlainTile in other paint: white face, blue thickness, black inner line. On
// row Y + 11, for example, x = X + 34 is white in the plain tile and black here, while X + 36 and
// X + 37 go from white to blue.
const std::vector<std::string> kColourTile = {
    "........................................", "..##################################....",
    ".####################################...", ".####################################b..",
    ".####################################b..", ".####################################bb.",
    ".####################################bb.", ".####################################bb.",
    ".####################################bb.", ".####################################bb.",
    ".####################################bb.", ".####################################bb.",
    ".##################################.#bb.", ".##################################.#bb.",
    ".####################################bb.", ".####################################bb.",
    ".##################################.#bb.", ".##################################.#bb.",
    ".##################################.##b.", ".##################################.##b.",
    ".##################################.##b.", ".##################################.##b.",
    ".##################################.##b.", ".##################################.##b.",
    ".##################################.##b.", ".##################################.##b.",
    ".##################################.##b.", ".##################################.##b.",
    ".##################################.#bb.", ".##################################.#bb.",
    ".##################################.#bb.", ".##################################.#bb.",
    ".##################################.#bb.", ".##################################.#bb.",
    ".##################################.#bb.", "m##################################.#bbm",
    "m##################################.#bbm", "m##################################.#bbm",
    "m##################################.#bbm", "m##################################.#bbm",
    "m#################################.##bbm", "m###############..................###bbm",
    "mm##################################bbbm", "mmmbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbm",
    "mmmmmbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbmm", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};

// The '?' occurs in neither pattern, so a pixel of an unexpected colour shows up as a mismatch in
// its row.
char Symbol(int colour) {
  switch (colour) {
    case kBlack:
      return '.';
    case kBlue:
      return 'b';
    case kMagenta:
      return 'm';
    case kWhite:
      return '#';
    default:
      return '?';
  }
}

// Takes in a margin of one pixel around the tile's 38 by 44, so that drawing beyond the outline is
// noticed. The result has 46 rows of 40 characters, and entry r is the pixel row y + r - 1.
std::vector<std::string> Snapshot(const Machine& m, int x, int y) {
  std::vector<std::string> rows;
  for (int dy = -1; dy <= 44; ++dy) {
    std::string row;
    for (int dx = -1; dx <= 38; ++dx) row += Symbol(PixelAt(m, x + dx, y + dy));
    rows.push_back(row);
  }
  return rows;
}

struct TileCase {
  const char* name;
  int x, y;
  TileStyle style;
  // Points to one of the two patterns above, which the cases share.
  const std::vector<std::string>* picture;
};

class TilePictureTest : public testing::TestWithParam<TileCase> {};

TEST_P(TilePictureTest, MatchesPictureInFrontOfTheBand) {
  const TileCase& c = GetParam();
  HeadlessMachine m;
  // The band has to be there before the tile, or its rows could not show that the tile covers it.
  // It is placed relative to the tile, so one pattern serves the anchors of both screens.
  FillBox(c.x - 1, c.y + 34, c.x + 38, c.y + 44, kMagenta);
  DrawTilePicture(c.x, c.y, c.style);
  const std::vector<std::string> seen = Snapshot(m.machine, c.x, c.y);
  for (std::size_t r = 0; r < seen.size(); ++r) {
    EXPECT_EQ(seen[r], (*c.picture)[r]) << "pixel row y = Y + " << static_cast<int>(r) - 1;
  }
}

// Each style is drawn once at a problem screen anchor and once at a menu anchor, at the first or
// last place of the row: 6 + 48 * 12 and 294 + 48 * 6 are both 582.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TilePictureTest,
    testing::Values(TileCase{"PlainProblem", 6 + 48 * 12, 316, TileStyle::PlainStyle, &kPlainTile},
                    TileCase{"PlainMenu", 294, 28, TileStyle::PlainStyle, &kPlainTile},
                    TileCase{"ColourProblem", 6, 316, TileStyle::ColourStyle, &kColourTile},
                    TileCase{"ColourMenu", 294 + 48 * 6, 28, TileStyle::ColourStyle, &kColourTile}),
    [](const testing::TestParamInfo<TileCase>& param) { return std::string(param.param.name); });

// The fills repaint whatever lies inside the outline, not only the band.
TEST(TilePicture, FillCoversEarlierDrawingInsideTheFace) {
  for (TileStyle style : {TileStyle::PlainStyle, TileStyle::ColourStyle}) {
    HeadlessMachine m;
    // Fills exactly the tile's bounding box, X to X + 37 and Y to Y + 43. The outline's corners
    // are cut off, so (100, 100) and (137, 143) lie in the box but outside the tile.
    FillBox(100, 100, 137, 143, kBlue);
    DrawTilePicture(100, 100, style);
    const int face = style == TileStyle::ColourStyle ? kWhite : kBlack;
    EXPECT_EQ(PixelAt(m.machine, 117, 120), face);
    EXPECT_EQ(PixelAt(m.machine, 101, 101), face);
    EXPECT_EQ(PixelAt(m.machine, 132, 138), face);
    // Outside the outline the earlier drawing stays.
    EXPECT_EQ(PixelAt(m.machine, 100, 100), kBlue);
    EXPECT_EQ(PixelAt(m.machine, 137, 143), kBlue);
  }
}

// The whole tail has to equal "-C": a trailing blank, a repeated letter or another word before the
// switch gives the plain style.
TEST(TileStyle, ColourExactlyForTheSwitch) {
  struct Case {
    std::string_view tail;
    TileStyle style;
  };
  const Case cases[] = {{"-C", TileStyle::ColourStyle}, {"", TileStyle::PlainStyle},
                        {"-C ", TileStyle::PlainStyle}, {"-CC", TileStyle::PlainStyle},
                        {"C", TileStyle::PlainStyle},   {"-", TileStyle::PlainStyle},
                        {"X -C", TileStyle::PlainStyle}};
  for (const Case& c : cases) EXPECT_EQ(TileStyleOf(c.tail), c.style) << '"' << c.tail << '"';
}

// Here the text passes through the machine first. A leading blank and a small letter make no
// difference, so " -c" selects colour, but a trailing blank still counts and "-C " stays plain.
TEST(TileStyle, ReadFromTheCommandLine) {
  struct Case {
    const char* commandLine;
    TileStyle style;
  };
  const Case cases[] = {{" -c", TileStyle::ColourStyle},
                        {"-C", TileStyle::ColourStyle},
                        {"-C ", TileStyle::PlainStyle},
                        {"", TileStyle::PlainStyle},
                        {"-x", TileStyle::PlainStyle}};
  for (const Case& c : cases) {
    HeadlessMachine m(c.commandLine);
    EXPECT_EQ(CurrentTileStyle(), c.style) << '"' << c.commandLine << '"';
  }
}

TEST(SuitRow, OneSuitCharacterUnderEachTile) {
  struct Case {
    const char* commandLine;
    int colour;
  };
  for (const Case& c : {Case{"", kWhite}, Case{"-C", kRed}}) {
    HeadlessMachine m(c.commandLine);
    DrawSuitRow(13, CurrentTileStyle());
    for (int i = 0; i < 13; ++i) {
      // Column 3 + 6i starts at x = 16 + 48i, ten pixels right of the left edge of tile i on the
      // problem screen.
      EXPECT_EQ(RowText(m.machine, 22, 3 + 6 * i, 4 + 6 * i), "萬") << "tile " << i;
      EXPECT_EQ(ColourAt(m.machine, 22, 3 + 6 * i), c.colour);
    }
    EXPECT_EQ(RowText(m.machine, 22, 75, 76), "萬");
    // The suits' colour stays set afterwards, so a caller that wants another colour for its next
    // text has to set it.
    EXPECT_EQ(m.machine.textColour, c.colour);
  }
}

// Fills from index 0 and leaves the remaining places 0, which DrawHandNumerals shows as blanks. It
// takes at most fourteen values.
std::array<int, 14> Hand(std::initializer_list<int> tiles) {
  std::array<int, 14> hand{};
  std::size_t i = 0;
  for (int t : tiles) hand[i++] = t;
  return hand;
}

TEST(HandNumerals, StandInTheNumeralCells) {
  struct Case {
    const char* commandLine;
    int tileCount;
    std::array<int, 14> hand;
    const char* expected;  // columns 3 ... 80 of row 21, blanks trimmed on the right
    int colour;
    TileFace face = TileFace::kKanji;
  };
  // A numeral takes two cells and the separator after it four, so tiles are six columns apart. A 0
  // keeps its two cells: in the third case the gap between 二 and 五 is 4 + 2 + 4 = 10 blanks, and 五
  // stands at column 15, under the third tile.
  const Case cases[] = {
      {"", 4, Hand({1, 2, 3, 9}), "一    二    三    九", kWhite},
      {"-C", 13, Hand({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}),
       "一    一    一    二    三    四    五    六    七    八    九    九    九", kBlack},
      {"", 7, Hand({2, 0, 5, 5, 0, 8, 8}), "二          五    五          八    八", kWhite},
      // Numbered tiles, in the face's colour of either style; a 0 stays blank.
      {"", 7, Hand({2, 0, 5, 5, 0, 8, 8}), "２          ５    ５          ８    ８", kWhite,
       TileFace::kDigits},
      {"-C", 13, Hand({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}),
       "１    １    １    ２    ３    ４    ５    ６    ７    ８    ９    ９    ９", kBlack,
       TileFace::kDigits},
  };
  for (const Case& c : cases) {
    HeadlessMachine m(c.commandLine);
    DrawHandNumerals(c.hand, c.tileCount, c.face);
    std::string row = RowText(m.machine, 21, 3, kTextColumns);
    // Working on bytes is enough here: no byte of a multi-byte UTF-8 character equals a blank, so
    // the cut falls right after the last numeral.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.expected);
    EXPECT_TRUE(RowInColour(m.machine, 21, 1, kTextColumns, c.colour));
    // The row ends with a line break, which leaves the cursor at the start of the suit row.
    EXPECT_EQ(m.machine.cursorRow, 22);
    EXPECT_EQ(m.machine.cursorColumn, 1);
  }
}

// Each new hand covers the one before; the row always writes its twelve separators, so it
// spans columns 3 ... 2N + 50.
TEST(HandNumerals, CoverTheHandBefore) {
  HeadlessMachine m;
  DrawHandNumerals(Hand({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), 13);
  DrawHandNumerals(Hand({1, 2, 3, 4}), 4);
  EXPECT_EQ(RowText(m.machine, 21, 1, 22), "  一    二    三    四");
  // Four numerals end the new row at column 2 * 4 + 50 = 58, which blanks the old numerals five to
  // ten. The eleventh nine, at column 3 + 6 * 10 = 63, lies beyond that and stays.
  EXPECT_TRUE(RowBlank(m.machine, 21, 23, 58));
  EXPECT_EQ(RowText(m.machine, 21, 59, 60), "  ");
  EXPECT_EQ(RowText(m.machine, 21, 63, 64), "九");
}

TEST(HandNumerals, BlanksLeaveTheTilePicturesVisible) {
  HeadlessMachine m;
  DrawTilePicture(6, 316, TileStyle::PlainStyle);
  DrawHandNumerals(Hand({0, 0, 0, 0}), 4);
  EXPECT_TRUE(RowBlank(m.machine, 21, 1, kTextColumns));
  // A pixel of the tile's left outline at the height of text row 21, which covers y = 320 to 335;
  // it has to survive the printing.
  EXPECT_EQ(PixelAt(m.machine, 6, 330), kWhite);
}

// Number t is stored at index t - 1, so {3, 6, 9} sets entries 2, 5 and 8. The tenth entry stays 0
// for the numbers 1 to 9.
std::array<int, 10> Waits(std::initializer_list<int> numbers) {
  std::array<int, 10> flags{};
  for (int t : numbers) flags[static_cast<std::size_t>(t - 1)] = 1;
  return flags;
}

TEST(WinningTiles, PrintedInOrderWithTheSuit) {
  struct Case {
    std::array<int, 10> flags;
    const char* expected;  // row 19 from column 6, without the fourteen blanks at its end
    bool digits = false;   // the texts of numbered tiles
  };
  const Case cases[] = {
      {Waits({3, 6, 9}), " 三 六 九 萬"},
      {Waits({1, 2, 3, 4, 5, 6, 7, 8, 9}), " 一 二 三 四 五 六 七 八 九 萬"},
      {Waits({5}), " 五 萬"},
      {Waits({1, 2, 3, 4, 5, 6, 7, 8, 9}), " １ ２ ３ ４ ５ ６ ７ ８ ９ 萬", true},
  };
  for (const Case& c : cases) {
    HeadlessMachine m;
    SetTextColour(kWhite);
    MoveCursor(19, 6);
    // The hint fills columns 6 to 13. The answer " 五 萬" reaches only column 11, so the blanks
    // printed after it have to remove the hint's last character from columns 12 and 13.
    PrintText(Sjis("３面待ち"), true);  // a hint printed earlier from the same cell
    DrawWinningTiles(TextsIn(Language::kJapanese, c.digits), c.flags);
    // In Shift-JIS these characters take one byte per cell, so the byte count is the width: " 三 六
    // 九 萬" has 12 and ends at column 17.
    const int end = 5 + static_cast<int>(Sjis(c.expected).size());
    EXPECT_EQ(RowText(m.machine, 19, 6, end), c.expected);
    EXPECT_TRUE(RowBlank(m.machine, 19, end + 1, kTextColumns));
    EXPECT_TRUE(RowInColour(m.machine, 19, 1, kTextColumns, kWhite));
    EXPECT_EQ(m.machine.cursorRow, 20);
    EXPECT_EQ(m.machine.cursorColumn, 1);
  }
}

TEST(WinningTiles, ColumnsOfEachNumber) {
  HeadlessMachine m;
  DrawWinningTiles(TextsIn(Language::kJapanese), Waits({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (int t = 1; t <= 9; ++t) {
    // Holds when all nine numbers are printed, each a blank and two cells from column 6 on: 1
    // starts at column 7, 9 at column 31, and the suit follows at 34.
    EXPECT_EQ(CellAt(m.machine, 19, 3 * t + 4).half, TextCell::kLeftHalf) << t;
    EXPECT_EQ(RowText(m.machine, 19, 3 * t + 4, 3 * t + 5), Utf8FromSjis(NumeralText(t)));
  }
  EXPECT_EQ(RowText(m.machine, 19, 34, 35), "萬");
}

TEST(WinningTiles, UseTheTextColourSetBefore) {
  HeadlessMachine m;
  SetTextColour(kRed);
  DrawWinningTiles(TextsIn(Language::kJapanese), Waits({3, 6, 9}));
  EXPECT_EQ(ColourAt(m.machine, 19, 7), kRed);
  EXPECT_EQ(RowText(m.machine, 19, 7, 8), "三");
  // Numbers that are not waited for leave no gap: 三, 六 and 九 start at columns 7, 10 and 13, which
  // puts the suit at 16.
  EXPECT_EQ(RowText(m.machine, 19, 16, 17), "萬");
  EXPECT_EQ(m.machine.textColour, kRed);
}

}  // namespace
