#include "screens/menu_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/picture.h"
#include "machine/sjis.h"
#include "screens/opening.h"
#include "screens/screen_layout.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"

namespace {

const std::string& kTitle = TitleLine();
const std::string& kCredit = CreditLine();

struct MenuText {
  int row, column;
  std::string text;
  int plainColour, colourColour;
};

const MenuText kMenuTexts[] = {
    {4, 39, "萬　　萬　　萬　　萬　　萬　　萬　　萬", kWhite, kRed},
    {3, 39, "Ｔ　  Ｅ　　Ｎ　　Ｐ  　Ａ　　Ｋ　　Ｕ", kWhite, kBlack},
    {2, 5, Utf8FromSjis(kTitle), kWhite, kWhite},
    {3, 5, kCredit, kWhite, kWhite},
    {7, 33, "［メニュ－］", kWhite, kWhite},
    {10, 14, "枚数  　　 ４  　５ 　 ７ 　 ８ 　１０　１１　１３", kWhite, kWhite},
    {13, 14, "理牌", kWhite, kWhite},
    {17, 7, "Retn    スタ－ト", kMagenta, kMagenta},
    {19, 7, "HELP    説明", kMagenta, kMagenta},
    {21, 7, "ESC     終了", kMagenta, kMagenta},
    {17, 43, "↑　　　選択", kMagenta, kMagenta},
    {19, 43, "←　→", kMagenta, kMagenta},
    {21, 43, "↓", kMagenta, kMagenta},
};

int Columns(const std::string& utf8) {
  return static_cast<int>(Sjis(utf8).size());
}

TEST(MenuScreen, TextsAndBannerInBothStyles) {
  for (const char* commandLine : {"", "-C"}) {
    HeadlessMachine m(commandLine);
    const bool colour = std::string(commandLine) == "-C";
    DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
    for (const MenuText& t : kMenuTexts) {
      const int last = t.column + Columns(t.text) - 1;
      EXPECT_EQ(RowText(m.machine, t.row, t.column, last), t.text) << commandLine;
      EXPECT_TRUE(
          RowInColour(m.machine, t.row, t.column, last, colour ? t.colourColour : t.plainColour))
          << t.text << ' ' << commandLine;
    }
    EXPECT_EQ(m.machine.textColour, kMagenta);
  }
}

// The banner letters and suit characters stand on the faces of the seven tiles.
TEST(MenuScreen, BannerLettersOnTheTileFaces) {
  HeadlessMachine m("-C");
  DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
  const char* const letters[] = {"Ｔ", "Ｅ", "Ｎ", "Ｐ", "Ａ", "Ｋ", "Ｕ"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(RowText(m.machine, 3, 39 + 6 * i, 40 + 6 * i), letters[i]);
    EXPECT_EQ(RowText(m.machine, 4, 39 + 6 * i, 40 + 6 * i), "萬");
    // The face around the numeral cell (x = 304 + 48i, y = 32) is white in this style.
    EXPECT_EQ(PixelAt(m.machine, 297 + 48 * i, 33), kWhite);
    EXPECT_EQ(PixelAt(m.machine, 330 + 48 * i, 68), kBlue);  // the bottom thickness
  }
}

// The counts stand where the menu loop reprints them highlighted.
TEST(MenuScreen, CountDigitsAtTheirColumns) {
  HeadlessMachine m;
  DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
  const char* const digits[] = {"４", "５", "７", "８", "１０", "１１", "１３"};
  for (int k = 0; k < 7; ++k) {
    const std::string d = digits[k];
    const int first = k < 4 ? 25 + 6 * k : 24 + 6 * k;
    EXPECT_EQ(RowText(m.machine, 10, first, first + Columns(d) - 1), d) << k;
  }
}

TEST(MenuScreen, KeyCapsOfTheLegend) {
  HeadlessMachine m;
  DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
  std::vector<KeyCapBox> caps(kMenuLeftCaps.begin(), kMenuLeftCaps.end());
  caps.insert(caps.end(), kMenuRightCaps.begin(), kMenuRightCaps.end());
  for (const KeyCapBox& c : caps) {
    EXPECT_EQ(PixelAt(m.machine, c.x1, c.y1), kMagenta);
    EXPECT_EQ(PixelAt(m.machine, c.x2, c.y2), kMagenta);
    EXPECT_EQ(PixelAt(m.machine, c.x2 + 1, c.y2 + 1), kMagenta);
    EXPECT_EQ(PixelAt(m.machine, c.x1, c.y1 - 1), kBlack);
  }
  // The ↓ cap sits two pixels lower than the ESC cap on the same text row.
  EXPECT_EQ(PixelAt(m.machine, 340, 317), kBlack);
  EXPECT_EQ(PixelAt(m.machine, 340, 318), kMagenta);
  EXPECT_EQ(PixelAt(m.machine, 60, 316), kMagenta);
}

// After a cleared screen the band spans x = 7 ... 630; over the opening it keeps the opening's
// one pixel more at each end.
TEST(MenuScreen, BandEndsAfterClearedScreenAndAfterOpening) {
  struct Case {
    bool opening;
    int left, right;
  };
  for (const Case& c : {Case{false, 7, 630}, Case{true, 6, 631}}) {
    HeadlessMachine m;
    if (c.opening)
      ShowOpening(kTitle, kCredit);
    else
      ClearScreen();
    DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
    // As the user sees it, text layer included.
    Picture picture;
    ComposePicture(m.machine, picture);
    auto seen = [&picture](int x, int y) {
      return picture[static_cast<std::size_t>(y * kScreenWidth + x)];
    };
    for (int y = 62; y <= 72; ++y) {
      EXPECT_EQ(seen(c.left - 1, y), kBlack);
      EXPECT_EQ(seen(c.left, y), kMagenta);
      EXPECT_EQ(seen(200, y), kMagenta);
      EXPECT_EQ(seen(c.right, y), kMagenta);
      EXPECT_EQ(seen(c.right + 1, y), kBlack);
    }
    EXPECT_EQ(seen(200, 61), kBlack);
    EXPECT_EQ(seen(200, 73), kBlack);
  }
}

// In front of the band: inside a tile's outline it is gone, between the tiles it shows.
TEST(MenuScreen, TilesStandInFrontOfTheBand) {
  for (const char* commandLine : {"", "-C"}) {
    HeadlessMachine m(commandLine);
    const int face = std::string(commandLine) == "-C" ? kWhite : kBlack;
    DrawMenuScreen(TextsIn(Language::kJapanese), kTitle, kCredit);
    for (int i = 0; i < 7; ++i) {
      const int x = 294 + 48 * i;
      EXPECT_EQ(PixelAt(m.machine, x + 10, 65), face) << i;
      EXPECT_EQ(PixelAt(m.machine, x + 40, 65), kMagenta) << i;  // between two tiles
      EXPECT_EQ(PixelAt(m.machine, x + 20, 72), kMagenta) << i;  // below the tile's foot
    }
  }
}

}  // namespace
