/*
 * Draws the training screen's frame on a headless machine and reads both layers back: text cells
 * through RowText and RowInColour, graphics pixels through PixelAt. The parameterized tests run
 * for three hand sizes with both sort choices; two plain tests check the colour style and the
 * clearing at the start. DrawProblemScreen takes no machine, so a HeadlessMachine has to exist
 * before the call, and its command line decides the tile style. Expected positions rest on text
 * cells of 8 by 16 pixels and a tile pitch of 48 pixels, which is six columns.
 */
#include "training/problem_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/sjis.h"
#include "screens/screen_layout.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"

namespace {

// The title is held in Shift-JIS and has to go through Utf8FromSjis before it is compared with
// RowText; the credit line is compared as it stands.
const std::string& kTitle = TitleLine();
const std::string& kCredit = CreditLine();

struct Frame {
  int tileCount;
  int sortChoice;
  const char* count;  // row 13, columns 38 ... 42
};

// The number is padded so that 枚 keeps its place: blank, digit, blank, 枚 and blank, two digits, 枚
// both fill five cells, columns 38 to 42.
const Frame kFrames[] = {{4, 0, " 4 枚"},  {4, 1, " 4 枚"},  {10, 0, " 10枚"},
                         {10, 1, " 10枚"}, {13, 0, " 13枚"}, {13, 1, " 13枚"}};

class ProblemScreenTest : public testing::TestWithParam<Frame> {};

TEST_P(ProblemScreenTest, TextsOfTheFrame) {
  const Frame& f = GetParam();
  HeadlessMachine m;
  DrawProblemScreen(TextsIn(Language::kJapanese), f.tileCount, f.sortChoice, kTitle, kCredit);
  const Machine& s = m.machine;
  EXPECT_EQ(RowText(s, 11, 35, 47), "何待ちですか?");
  EXPECT_EQ(RowText(s, 13, 38, 42), f.count);
  // The arrow takes columns 4 and 5, so an answer printed from column 6 follows it directly.
  EXPECT_EQ(RowText(s, 19, 1, kTextColumns), "   →" + std::string(75, ' '));
  EXPECT_EQ(RowText(s, 10, 3, 21), "      答／次の問   ");
  EXPECT_EQ(RowText(s, 12, 3, 16), "ESC   メニュ－");
  EXPECT_EQ(RowText(s, 14, 3, 21), "HELP  ヒント       ");
  EXPECT_EQ(RowText(s, 16, 1, kTextColumns), f.sortChoice == 1
                                                 ? "  HOME  理牌" + std::string(68, ' ')
                                                 : std::string(kTextColumns, ' '));
  EXPECT_EQ(RowText(s, 10, 60, 77), "TIMER 作動  ROLL U");
  EXPECT_EQ(RowText(s, 12, 60, 77), "TIMER 終了　ROLL D");
  EXPECT_EQ(RowText(s, 14, 68, 76), "再生   BS");
  EXPECT_EQ(RowText(s, 4, 27, 55), Utf8FromSjis(kTitle));
  EXPECT_EQ(RowText(s, 5, 27, 55), kCredit);
  // Row 22 is missing here because its suit characters take the tile style's colour instead of
  // magenta.
  for (int row : {4, 5, 10, 11, 12, 13, 14, 16, 19}) {
    EXPECT_TRUE(RowInColour(s, row, 1, kTextColumns, kMagenta)) << "row " << row;
  }
  // Runs over all 13 places, so a suit character under a tile that was not dealt fails too.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(RowText(s, 22, 3 + 6 * i, 4 + 6 * i), i < f.tileCount ? "萬" : "  ") << i;
  }
  for (int row : {1, 2, 3, 6, 7, 8, 9, 15, 17, 18, 20, 21, 23, 24, 25}) {
    EXPECT_TRUE(RowBlank(s, row)) << "row " << row;
  }
  EXPECT_EQ(s.textColour, kMagenta);
}

TEST_P(ProblemScreenTest, TilesKeyCapsAndArrow) {
  const Frame& f = GetParam();
  HeadlessMachine m;
  DrawProblemScreen(TextsIn(Language::kJapanese), f.tileCount, f.sortChoice, kTitle, kCredit);
  const Machine& s = m.machine;
  for (int i = 0; i < 13; ++i) {
    const int x = 6 + 48 * i;
    EXPECT_EQ(PixelAt(s, x, 317), i < f.tileCount ? kWhite : kBlack) << "tile " << i;
    // This corner lies at y = 358, inside the band's rows 350 to 360, so an empty place shows
    // magenta here but black at y = 317.
    EXPECT_EQ(PixelAt(s, x + 37, 358), i < f.tileCount ? kWhite : kMagenta) << "tile " << i;
  }
  // HOME's key cap only for an unsorted hand.
  const KeyCapBox& sort = kProblemSortCap;
  EXPECT_EQ(PixelAt(s, sort.x1, sort.y1), f.sortChoice == 1 ? kMagenta : kBlack);
  EXPECT_EQ(PixelAt(s, sort.x2 + 1, sort.y2 + 1), f.sortChoice == 1 ? kMagenta : kBlack);
  // Each cap's top-left corner and the end of its shadow.
  std::vector<KeyCapBox> caps(kProblemLeftCaps.begin(), kProblemLeftCaps.end());
  caps.insert(caps.end(), kProblemRightCaps.begin(), kProblemRightCaps.end());
  for (const KeyCapBox& c : caps) {
    EXPECT_EQ(PixelAt(s, c.x1, c.y1), kMagenta) << "(" << c.x1 << ", " << c.y1 << ")";
    EXPECT_EQ(PixelAt(s, c.x2 + 1, c.y2 + 1), kMagenta) << "(" << c.x2 << ", " << c.y2 << ")";
  }
  // The arrow: its tip, its head, and the shaft opened into the head.
  EXPECT_EQ(PixelAt(s, 320, 260), kMagenta);
  // The head narrows by one pixel a side per row towards its tip at (320, 260): 50 rows above it
  // the edges are at 320 - 50 = 270 and 320 + 50 = 370.
  EXPECT_EQ(PixelAt(s, 370, 210), kMagenta);
  EXPECT_EQ(PixelAt(s, 270, 210), kMagenta);
  EXPECT_EQ(PixelAt(s, 259, 160), kMagenta);
  // The head's top edge is open from x = 260 to 380, where the shaft joins it; 259 and 381 are the
  // nearest pixels still drawn.
  EXPECT_EQ(PixelAt(s, 260, 160), kBlack);
  EXPECT_EQ(PixelAt(s, 380, 160), kBlack);
  EXPECT_EQ(PixelAt(s, 381, 160), kMagenta);
  EXPECT_EQ(PixelAt(s, 260, 159), kMagenta);
  EXPECT_EQ(PixelAt(s, 320, 134), kMagenta);
}

// The band has fallen to y = 350 ... 360: above it only the tiles, the key caps and the arrow.
TEST_P(ProblemScreenTest, FallenBandLeavesNothingBehind) {
  const Frame& f = GetParam();
  HeadlessMachine m;
  DrawProblemScreen(TextsIn(Language::kJapanese), f.tileCount, f.sortChoice, kTitle, kCredit);
  const Machine& s = m.machine;
  struct Area {
    int x1, y1, x2, y2;
  };
  std::vector<Area> allowed = {{220, 134, 420, 260}};  // the arrow
  // The key caps with their shadows.
  for (const auto* caps : {&kProblemLeftCaps, &kProblemRightCaps}) {
    for (const KeyCapBox& c : *caps) allowed.push_back({c.x1, c.y1, c.x2 + 1, c.y2 + 1});
  }
  const KeyCapBox& sort = kProblemSortCap;
  // Allowed for both sort choices; TilesKeyCapsAndArrow checks that the cap is absent when
  // sortChoice is 0.
  allowed.push_back({sort.x1, sort.y1, sort.x2 + 1, sort.y2 + 1});
  for (int i = 0; i < f.tileCount; ++i) allowed.push_back({6 + 48 * i, 316, 43 + 48 * i, 359});
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // PixelAt sees the graphics layer alone, so the texts printed above the band need no allowed
      // area.
      if (PixelAt(s, x, y) == kBlack) continue;
      bool inside = false;
      for (const Area& a : allowed) {
        inside = inside || (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2);
      }
      if (!inside) {
        ADD_FAILURE() << "(" << x << ", " << y << ") has colour " << PixelAt(s, x, y);
        // Stops at the first stray pixel, since a band left behind would otherwise report
        // thousands.
        return;
      }
    }
  }
  // Row 360 is one below the tiles' feet at y = 359, so the band shows here unbroken from end to
  // end.
  for (int x = 0; x < kScreenWidth; ++x) {
    const int expected = x >= 7 && x <= 630 ? kMagenta : kBlack;
    EXPECT_EQ(PixelAt(s, x, 360), expected) << x;
    EXPECT_EQ(PixelAt(s, x, 361), kBlack) << x;
  }
  // Between the tiles the band shows on all its rows.
  for (int y = 350; y <= 360; ++y) EXPECT_EQ(PixelAt(s, 6 + 38 + 2, y), kMagenta) << y;
}

INSTANTIATE_TEST_SUITE_P(Frames, ProblemScreenTest, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<Frame>& param) {
                           // Gives names such as N4Sort0; GoogleTest accepts only letters, digits
                           // and underscores, which rules out the count text.
                           return "N" + std::to_string(param.param.tileCount) + "Sort" +
                                  std::to_string(param.param.sortChoice);
                         });

TEST(ProblemScreen, ColourStyleColoursTheTilesAndSuitsOnly) {
  HeadlessMachine m("-C");
  DrawProblemScreen(TextsIn(Language::kJapanese), 13, 1, kTitle, kCredit);
  const Machine& s = m.machine;
  EXPECT_EQ(RowText(s, 22, 75, 76), "萬");
  EXPECT_TRUE(RowInColour(s, 22, 1, kTextColumns, kRed));
  // 582 = 6 + 48 * 12 is the left edge of the thirteenth tile.
  EXPECT_EQ(PixelAt(s, 582 + 10, 316 + 20), kWhite);  // the face
  EXPECT_EQ(PixelAt(s, 582 + 37, 316 + 10), kBlue);   // the thickness, ending at x = 619
  EXPECT_EQ(PixelAt(s, 620, 330), kBlack);
  EXPECT_TRUE(RowInColour(s, 11, 1, kTextColumns, kMagenta));
}

// Whatever the screen held before is cleared.
TEST(ProblemScreen, StartsFromAClearedScreen) {
  HeadlessMachine m;
  // Dirties both layers at places the frame itself leaves empty, the screen's corners and text row
  // 24, so only clearing can make them blank.
  FillBox(0, 0, 639, 399, kWhite);
  MoveCursor(24, 1);
  PrintText("leftover", true);
  DrawProblemScreen(TextsIn(Language::kJapanese), 4, 0, kTitle, kCredit);
  EXPECT_TRUE(RowBlank(m.machine, 24));
  EXPECT_EQ(PixelAt(m.machine, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(m.machine, 639, 399), kBlack);
}

}  // namespace
