#include "screens/help_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/headless.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"

namespace {

const char* const kHeadings[4] = {"  ［目的］    　　", "　［仕様］    　　",
                                  "　［使用方法］　　　", "  ［タイマ－の使用］"};

// Where each body line starts (its first characters after its leading blanks) and how many
// columns its text takes, blanks included.
struct BodyLine {
  int page, row, column;
  const char* start;
  int width;
};
const BodyLine kBodyLines[] = {
    {0, 5, 5, "このプログ", 79},  {0, 7, 3, "断できるよ", 79},  {0, 9, 3, "前切るのが", 79},
    {0, 11, 3, "枚数から始", 79}, {0, 13, 3, "雑な多面待", 79}, {0, 15, 5, "また、理牌", 79},
    {0, 17, 3, "ることがで", 79}, {0, 19, 3, "クです。し", 80}, {0, 21, 3, "例えばイー", 79},
    {0, 23, 3, "ための訓練", 57}, {1, 5, 5, "このプログ", 79},  {1, 7, 3, "・７・１０", 79},
    {1, 9, 3, "で清一テン", 79},  {1, 11, 3, "るのが良い", 80}, {1, 13, 3, "比較的容易", 79},
    {1, 15, 5, "答は表示さ", 79}, {1, 17, 3, "て何面待ち", 79}, {1, 19, 3, "自分の能力", 79},
    {1, 21, 3, "い状態にも", 79}, {1, 23, 3, "ら理牌し直", 79}, {2, 5, 5, "メニュー画", 79},
    {2, 7, 3, "形が表示さ", 79},  {2, 9, 5, "[HELP", 79},       {2, 11, 5, "[HOME", 79},
    {2, 13, 3, "ができます", 79}, {2, 15, 3, "もう一度[", 79},  {2, 17, 3, "く判断でき", 78},
    {2, 19, 5, "[BS] ", 79},      {2, 21, 3, "ことができ", 79}, {2, 23, 3, "メニューに", 79},
    {3, 5, 5, "タイマーを", 79},  {3, 7, 3, "ます。さら", 80},  {3, 9, 3, "標準偏差が", 79},
    {3, 11, 3, "なるように", 79}, {3, 13, 3, "想的です。", 79}, {3, 15, 5, "同じ平均時", 79},
    {3, 17, 3, "ば遅いのも", 80}, {3, 19, 3, "問題の難易", 79}, {3, 21, 3, "れらの値は", 79},
    {3, 23, 3, "い。５０問", 79},
};

// Presses the keys, then Escape, and shows the help pages.
void Show(HeadlessMachine& m, const std::vector<std::string_view>& keys) {
  for (std::string_view key : keys) m.machine.PushKey(key);
  m.machine.PushKey(kKeyEsc);
  ShowHelpPages(TextsIn(Language::kJapanese));
}

std::vector<std::string_view> Rights(int count) {
  return std::vector<std::string_view>(static_cast<std::size_t>(count), kKeyRight);
}

// The page on the screen is exactly page `page`: heading, body lines at their places, and
// nothing but blanks behind each body line.
void ExpectPage(const Machine& m, int page) {
  const std::string heading = kHeadings[page];
  EXPECT_EQ(RowText(m, 3, 1, 20).substr(0, heading.size()), heading) << "page " << page;
  for (const BodyLine& line : kBodyLines) {
    if (line.page != page) continue;
    const std::string start = line.start;
    EXPECT_EQ(RowText(m, line.row, line.column, kTextColumns).substr(0, start.size()), start)
        << "page " << page << " row " << line.row;
    EXPECT_TRUE(RowBlank(m, line.row, line.width + 1, kTextColumns))
        << "page " << page << " row " << line.row;
    EXPECT_TRUE(RowInColour(m, line.row, 1, kTextColumns, kWhite)) << "row " << line.row;
  }
  for (int row = 4; row <= 22; row += 2) EXPECT_TRUE(RowBlank(m, row)) << "row " << row;
  EXPECT_TRUE(RowBlank(m, 1));
  EXPECT_TRUE(RowBlank(m, 2));
  EXPECT_TRUE(RowBlank(m, 24));
  EXPECT_TRUE(RowBlank(m, kTextRows));
}

TEST(HelpPages, LegendWithKeyCaps) {
  HeadlessMachine m;
  Show(m, {});
  EXPECT_EQ(RowText(m.machine, 3, 48, 61), "←　→　前後頁");
  EXPECT_EQ(RowText(m.machine, 3, 66, 78), "ESC  メニュ－");
  EXPECT_TRUE(RowInColour(m.machine, 3, 48, kTextColumns, kMagenta));
  EXPECT_TRUE(RowBlank(m.machine, 3, 21, 47));
  EXPECT_TRUE(RowBlank(m.machine, 3, 62, 65));
  // Key caps around ←, → and ESC, with their shadows.
  for (auto [x, y] : {std::pair{372, 30}, std::pair{394, 50}, std::pair{395, 51},
                      std::pair{404, 30}, std::pair{426, 50}, std::pair{514, 30},
                      std::pair{551, 50}, std::pair{552, 51}, std::pair{515, 51}}) {
    EXPECT_EQ(PixelAt(m.machine, x, y), kMagenta) << "(" << x << ", " << y << ")";
  }
  EXPECT_EQ(m.machine.textColour, kWhite);
}

TEST(HelpPages, EachPageHasItsHeadingAndTenLines) {
  for (int page = 0; page < 4; ++page) {
    HeadlessMachine m;
    Show(m, Rights(page));
    ExpectPage(m.machine, page);
  }
}

// Paging from one page to another leaves nothing of the first behind (the two columns that a
// 20-column heading leaves behind an 18-column one hold a full-width blank).
TEST(HelpPages, PagingLeavesNothingOfThePageBefore) {
  struct Case {
    int from, to;
  };
  for (const Case& c : {Case{3, 2}, Case{1, 0}, Case{0, 1}, Case{2, 1}, Case{2, 3}}) {
    HeadlessMachine m;
    std::vector<std::string_view> keys = Rights(c.from);
    keys.push_back(c.to < c.from ? kKeyLeft : kKeyRight);
    Show(m, keys);
    ExpectPage(m.machine, c.to);
    const std::string rest = RowText(m.machine, 3, 19, 20);
    if (c.to < 2) {
      EXPECT_TRUE(rest == "  " || rest == "　") << c.from << " -> " << c.to;
    }
  }
}

TEST(HelpPages, PagesStopAtBothEndsAndOtherKeysChangeNothing) {
  struct Case {
    std::vector<std::string_view> keys;
    int page;
  };
  const Case cases[] = {
      {{kKeyLeft}, 0},
      {{kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight}, 3},
      {{kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyLeft}, 2},
      {{kKeyRight, kKeyUp, kKeyDown, kKeySpace, kKeyReturn, "a", kKeyHelp}, 1},
  };
  for (const Case& c : cases) {
    HeadlessMachine m;
    Show(m, c.keys);
    ExpectPage(m.machine, c.page);
  }
}

// Every visit opens on page 0, whatever page was left last time.
TEST(HelpPages, AlwaysOpenOnTheFirstPage) {
  HeadlessMachine m;
  Show(m, Rights(3));
  Show(m, {});
  ExpectPage(m.machine, 0);
}

}  // namespace
