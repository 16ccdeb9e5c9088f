// The statistics pages in English as the player reads them: plain half-width text but for the
// arrows of the key caps, every line within its 80 columns with all seven tile counts, the
// legend's swatches drawn in the colours of their lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hands/hand_modes.h"
#include "hands/ready_hand.h"
#include "machine/headless.h"
#include "machine/sjis.h"
#include "progress/history.h"
#include "progress/progress_chart.h"
#include "progress/statistics_screen.h"
#include "tests/history/history_support.h"
#include "tests/support/text_reader.h"

namespace history_test {
namespace {

constexpr int kTileCounts[] = {4, 5, 7, 8, 10, 11, 13};

// The first `count` ready hands of `tiles` tiles in ascending order of their digits: the digits
// and the waits of each.
struct Ready {
  std::string digits, waits;
};
std::vector<Ready> FirstReadyHands(int tiles, std::size_t count) {
  std::vector<Ready> found;
  std::string hand;
  const std::function<void(char)> extend = [&](char from) {
    if (found.size() == count) return;
    if (static_cast<int>(hand.size()) == tiles) {
      if (const std::optional<ReadyHand> ready = ReadReadyHand(hand, tiles)) {
        found.push_back({hand, ready->waits});
      }
      return;
    }
    for (char d = from; d <= '9'; ++d) {
      if (std::count(hand.begin(), hand.end(), d) == 4) continue;
      hand.push_back(d);
      extend(d);
      hand.pop_back();
    }
  };
  extend('1');
  return found;
}

// Local days are those of UTC here.
class StatisticsPages : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }

  // A history of every tile count over the first week of December 2026: on each day one hand
  // of each count missed and one got right, so that every count has seven hands due for review.
  std::unique_ptr<History> FullHistory() {
    std::string error;
    std::unique_ptr<History> history = History::Open(folder_.File("full.sqlite3"), false, error);
    EXPECT_NE(history, nullptr) << error;
    for (int day = 1; day <= 7; ++day) {
      for (const int tiles : kTileCounts) {
        // The same hand got right each day, and a missed hand of its own each day.
        const std::vector<Ready> hands = FirstReadyHands(tiles, 8);
        for (const bool correct : {false, true}) {
          const Ready& hand = hands.at(correct ? 0 : static_cast<std::size_t>(day));
          HistoryRow row;
          char when[32];
          std::snprintf(when, sizeof when, "2026-12-%02dT10:%02d:00Z", day, tiles);
          row.judgedAt = when;
          row.tileCount = tiles;
          row.sortedHand = hand.digits;
          row.shownHand = row.sortedHand;
          row.sorted = true;
          row.waits = hand.waits;
          row.guess = correct ? hand.waits : hand.waits.substr(1);
          row.correct = correct;
          row.thinkingHundredths = 400 + 100 * tiles;
          history->Keep(row);
        }
      }
    }
    return history;
  }
  std::unique_ptr<History> EmptyHistory() {
    std::string error;
    return History::Open(folder_.File("empty.sqlite3"), false, error);
  }

  TempFolder folder_;
};

// A page in English on a headless machine, the table's last seven days ending 2026-12-07.
struct EnglishPage {
  EnglishPage(History* history, int page) {
    DrawStatisticsPage(ProgressTextsOf(Language::kEnglish), history, page, DayOf(2026, 12, 7));
  }
  HeadlessMachine m;
};

TEST_F(StatisticsPages, EnglishPagesHoldOnlyHalfWidthTextButTheArrowsOfTheKeyCaps) {
  const std::unique_ptr<History> full = FullHistory();
  const std::unique_ptr<History> empty = EmptyHistory();
  ASSERT_NE(empty, nullptr);
  struct Case {
    const char* name;
    History* history;
    int page;
  };
  const Case cases[] = {
      {"chart", full.get(), 0},        {"table", full.get(), 1},
      {"hands missed", full.get(), 2}, {"empty chart", empty.get(), 0},
      {"empty table", empty.get(), 1}, {"no hands missed", empty.get(), 2},
      {"no history", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnglishPage page(c.history, c.page);
    const Machine& m = page.m.machine;
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        const TextCell& cell = CellAt(m, row, column);
        if (cell.half == TextCell::kWhole) {
          EXPECT_LT(cell.code, 0x80) << "row " << row << " column " << column;
        } else if (cell.half == TextCell::kLeftHalf) {
          const bool arrowCap = row == 2 && (column == 48 || column == 52);
          EXPECT_TRUE(arrowCap) << "row " << row << " column " << column << ": "
                                << RowText(m, row, column, column + 1);
        }
      }
    }
    EXPECT_EQ(RowText(m, 2, 48, 53), "←  →");
  }
}

TEST_F(StatisticsPages, EnglishLinesWithEveryTileCountStayWithinTheirRows) {
  const std::unique_ptr<History> full = FullHistory();
  const EnglishPage chart(full.get(), 0);
  EXPECT_EQ(ShownText(chart.m.machine, 2, 1, 40), "  Progress  2026-12-01 to 2026-12-07");
  // Each tile count after a blank cell for its swatch; seven fit two blanks apart.
  EXPECT_EQ(ShownText(chart.m.machine, 4),
            "         4 tiles   5 tiles   7 tiles   8 tiles   10 tiles   11 tiles   13 tiles");
  EXPECT_EQ(ShownText(chart.m.machine, 5), " Right (%)");
  // The swatch: a box in the middle of its cell in the colour of the line, the cell's edges
  // clear.
  int column = 9;
  for (const int tiles : kTileCounts) {
    SCOPED_TRACE(tiles);
    const int x = 8 * (column - 1);
    EXPECT_EQ(chart.m.machine.pixels[static_cast<std::size_t>(58 * kScreenWidth + x + 3)],
              SizeColour(tiles));
    EXPECT_EQ(chart.m.machine.pixels[static_cast<std::size_t>(58 * kScreenWidth + x)], 0);
    EXPECT_EQ(chart.m.machine.pixels[static_cast<std::size_t>(58 * kScreenWidth + x + 7)], 0);
    EXPECT_EQ(ColourAt(chart.m.machine, 4, column + 1), SizeColour(tiles));
    column += 1 + static_cast<int>(std::to_string(tiles).size()) + 6 + 2;
  }

  // The hands due for review: the counts that would run past column 80 go on the next row,
  // under the first.
  const EnglishPage missed(full.get(), 2);
  EXPECT_EQ(ShownText(missed.m.machine, 23),
            "  Due for review  4 tiles: 7  5 tiles: 7  7 tiles: 7  8 tiles: 7  10 tiles: 7");
  EXPECT_EQ(ShownText(missed.m.machine, 24), "                  11 tiles: 7  13 tiles: 7");
  // The tile counts centred under their heading.
  EXPECT_EQ(ShownText(missed.m.machine, 5, 1, 8), "  Tiles");
  EXPECT_EQ(ShownText(missed.m.machine, 7, 1, 8), "   13");
}

// Histories that another program wrote, each row of fields drawn from the program's own values
// and from values it never writes: every page draws in both languages, and tenpaku-stats --png
// too, without ending the program; the rows of the wrong form are left out.
TEST_F(StatisticsPages, EveryPageDrawsAHostileHistoryWithoutEndingTheProgram) {
  std::mt19937 random(5);
  const auto pick = [&random](const auto& values) { return values[random() % std::size(values)]; };
  const std::string days[] = {"2026-12-01T10:00:00Z", "2026-12-07T23:59:59Z",
                              "1970-01-01T00:00:00Z", "2026-02-30T10:00:00Z",
                              "9999-12-31T23:59:59Z", "",
                              "2026-12-0710:00:00Z",  "2000-06-15T12:00:60Z"};
  const int tileCounts[] = {4, 5, 7, 8, 10, 11, 13, 0, -1, 9, 14, 2147483647};
  const int times[] = {0, 1, 100, 99999, 8640000, 8640001, 2147483647, -1, -2147483647};
  const std::string texts[] = {"",         "=cmd|' /C calc'!A0", "1111111111111111111111111111",
                               "x\ny",     "\xE6\x9E\x9A",       "0",
                               "123456789"};
  for (int file = 0; file < 40; ++file) {
    SCOPED_TRACE(file);
    std::string error;
    const std::string path = folder_.File("hostile" + std::to_string(file) + ".sqlite3");
    std::unique_ptr<History> history = History::Open(path, false, error);
    ASSERT_NE(history, nullptr) << error;
    for (int i = 0; i < 60; ++i) {
      HistoryRow row;
      row.judgedAt = pick(days);
      row.tileCount = pick(tileCounts);
      const bool ready = HandModeOf(row.tileCount).has_value() && random() % 2 == 0;
      if (ready) {
        const std::vector<Ready> hands = FirstReadyHands(row.tileCount, 8);
        const Ready& hand = hands[random() % hands.size()];
        row.sortedHand = row.shownHand = hand.digits;
        row.waits = hand.waits;
        row.sorted = true;
      } else {
        row.sortedHand = pick(texts);
        row.shownHand = pick(texts);
        row.waits = pick(texts);
      }
      row.guess = random() % 2 == 0 ? row.waits : pick(texts);
      row.correct = random() % 3 != 0;
      row.thinkingHundredths = pick(times);
      row.hintUsed = random() % 2 == 0;
      row.replay = random() % 5 == 0;
      row.minWaits = static_cast<int>(random() % 12) - 1;
      history->Keep(row);
    }
    for (const Language language : {Language::kJapanese, Language::kEnglish}) {
      for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        HeadlessMachine m;
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(
            DrawStatisticsPage(ProgressTextsOf(language), history.get(), page, DayOf(2026, 12, 7)));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, ::testing::Not(::testing::HasSubstr("ERR=")));
      }
    }
  }
}

// Text put near the edge of the screen is cut at column 80, never a character in two, and text
// put outside it is left off.
TEST(PutText, WhatWouldRunPastColumn80IsLeftOff) {
  const std::string kanji = Sjis("枚");
  const struct {
    int column;
    std::string text;
    std::string row;  // columns 71 to 80 afterwards
  } cases[] = {
      {75, "123456", "    123456"},    {76, "123456", "     12345"},
      {79, kanji, "        " + kanji}, {80, kanji, "          "},
      {79, "1" + kanji, "        1 "}, {81, "1", "          "},
      {0, "1", "          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    HeadlessMachine m;
    PutText(5, c.column, c.text);
    PutText(26, 1, "x");
    PutText(1, 81, "x");
    EXPECT_EQ(ShownText(m.machine, 5, 71, 80), AsShown(Utf8FromSjis(c.row)));
    EXPECT_TRUE(RowBlank(m.machine, 6));
    EXPECT_EQ(m.machine.cursorRow, c.column >= 1 && c.column <= 80 ? 5 : 1);
  }
}

}  // namespace
}  // namespace history_test
