// What the history shows: the figures of each tile count over the last seven days and before,
// the hands most often missed, the figures day by day, the hands due for review, and the days
// the history's times fall on.
#include "progress/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

namespace history_test {
namespace {

using ::testing::ElementsAre;

// Local days are those of UTC in these tests.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// A row: id, day of December 2026, tiles, hand, right or not, thinking time in hundredths.
HistoryRow Row(int id, int day, int tiles, const std::string& hand, bool correct, int hundredths,
               bool replay = false) {
  HistoryRow row;
  row.id = id;
  char when[32];
  std::snprintf(when, sizeof when, "2026-12-%02dT10:00:00Z", day);
  row.judgedAt = when;
  row.tileCount = tiles;
  row.sortedHand = hand;
  row.shownHand = hand;
  row.waits = "14";
  row.correct = correct;
  row.thinkingHundredths = hundredths;
  row.replay = replay;
  return row;
}

TEST_F(Progress, DaysAreReadAndWrittenAsTheHistoryHasThem) {
  EXPECT_EQ(DayText(DayOf(2026, 12, 21)), "2026-12-21");
  EXPECT_EQ(DayOf(1970, 1, 1), 0);
  EXPECT_EQ(DayOf(2000, 3, 1) - DayOf(2000, 2, 28), 2);  // 2000 was a leap year
  EXPECT_EQ(ParseDay("2024-02-29"), DayOf(2024, 2, 29));
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-01", "26-12-01", "2026-12-01x", ""}) {
    EXPECT_EQ(ParseDay(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(LocalDayOf("2026-12-21T23:59:59Z"), DayOf(2026, 12, 21));
  for (const char* bad :
       {"2026-12-21 23:59:59", "2026-12-21T23:59:59", "2026-12-21T23:59:59+09:00"}) {
    EXPECT_EQ(LocalDayOf(bad), std::nullopt) << bad;
  }
  // A history kept in UTC falls on the player's own days.
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(LocalDayOf("2026-12-21T15:00:00Z"), DayOf(2026, 12, 22));
  EXPECT_EQ(LocalDayOf("2026-12-21T14:59:59Z"), DayOf(2026, 12, 21));
}

TEST_F(Progress, FiguresHaveTheMedianOfAnOddOrEvenCountAndTheMean) {
  const Figures odd = FiguresOf({900, 100, 200}, 2);
  EXPECT_DOUBLE_EQ(odd.medianSeconds, 2.0);
  EXPECT_DOUBLE_EQ(odd.meanSeconds, 4.0);
  EXPECT_NEAR(odd.PercentRight(), 66.667, 0.001);
  const Figures even = FiguresOf({400, 100, 300, 1000}, 4);
  EXPECT_DOUBLE_EQ(even.medianSeconds, 3.5);
  EXPECT_DOUBLE_EQ(even.PercentRight(), 100.0);
  EXPECT_EQ(FiguresOf({}, 0).problems, 0);
}

TEST_F(Progress, TheLastSevenDaysEndWithTheEndDayAndReplaysCountNowhere) {
  const std::vector<HistoryRow> rows{
      Row(1, 13, 7, "1123456", false, 800),  // eight days before the 20th: before
      Row(2, 14, 7, "1123456", true, 600),   // the first of the seven days
      Row(3, 20, 7, "2345567", true, 200),
      Row(4, 20, 7, "2345567", true, 100, true),  // a replay
      Row(5, 20, 13, "1112345678999", false, 3000),
      Row(6, 21, 7, "2345567", false, 999),  // after --until
  };
  SummaryRange range;
  range.until = DayOf(2026, 12, 20);
  range.today = DayOf(2026, 12, 30);
  const Summary s = Summarise(rows, range);
  EXPECT_EQ(s.replays, 1);
  ASSERT_EQ(s.sizes.size(), 2u);
  EXPECT_EQ(s.sizes[0].tileCount, 7);
  EXPECT_EQ(s.sizes[0].all.problems, 3);
  EXPECT_EQ(s.sizes[0].all.right, 2);
  EXPECT_DOUBLE_EQ(s.sizes[0].all.medianSeconds, 6.0);
  EXPECT_EQ(s.sizes[0].recent.problems, 2);
  EXPECT_DOUBLE_EQ(s.sizes[0].recent.meanSeconds, 4.0);
  EXPECT_EQ(s.sizes[0].before.problems, 1);
  EXPECT_EQ(s.sizes[1].tileCount, 13);
  EXPECT_EQ(s.Problems(), 4);
  // The hands due for review are those of the whole history: 2345567 is missed after --until.
  EXPECT_EQ(s.sizes[0].dueForReview, 2u);
  EXPECT_EQ(s.sizes[1].dueForReview, 1u);
  EXPECT_EQ(s.firstDay, DayOf(2026, 12, 13));
  EXPECT_EQ(s.lastDay, DayOf(2026, 12, 20));
  ASSERT_EQ(s.days.size(), 4u);
  EXPECT_EQ(s.days[2].day, DayOf(2026, 12, 20));
  EXPECT_EQ(s.days[2].tileCount, 7);
  EXPECT_EQ(s.days[2].figures.problems, 1);
  EXPECT_EQ(s.days[3].tileCount, 13);

  range.since = DayOf(2026, 12, 14);
  EXPECT_EQ(Summarise(rows, range).sizes[0].all.problems, 2);
}

TEST_F(Progress, TheHandsMostMissedComeByMissesThenShareMissedThenTheLatestMiss) {
  const std::vector<HistoryRow> rows{
      Row(1, 1, 4, "3334", false, 100),       Row(2, 1, 4, "3334", false, 100),
      Row(3, 1, 4, "3334", true, 100),                                           // 2 of 3
      Row(4, 1, 4, "1113", false, 100),       Row(5, 1, 4, "1113", false, 100),  // 2 of 2
      Row(6, 1, 4, "2345", false, 100),                                          // 1 of 1, earlier
      Row(7, 1, 4, "5556", false, 100),                                          // 1 of 1, later
      Row(8, 1, 4, "6789", true, 100),                                           // never missed
      Row(9, 1, 4, "6789", false, 100, true),  // a replay's miss counts not
  };
  SummaryRange range;
  range.today = DayOf(2026, 12, 1);
  std::vector<std::string> order;
  for (const MissedShape& shape : Summarise(rows, range).missed) {
    order.push_back(shape.sortedHand + " " + std::to_string(shape.missed) + "/" +
                    std::to_string(shape.seen));
  }
  EXPECT_THAT(order, ElementsAre("1113 2/2", "3334 2/3", "5556 1/1", "2345 1/1"));
}

TEST_F(Progress, AHandIsDueForReviewFromAMissUntilTwoRightAnswersInARow) {
  struct Case {
    const char* judgements;  // in order: W wrong, R right, r right on a replay, w wrong on one
    bool due;
  };
  const std::vector<Case> cases{
      {"W", true},    {"WR", true},     {"WRR", false},  {"WRRW", true},
      {"WRWR", true}, {"WRWRR", false}, {"R", false},    {"RRW", true},
      {"WrR", true},  {"WRrR", false},  {"WRRw", false},
  };
  for (const Case& c : cases) {
    std::vector<HistoryRow> rows;
    int id = 0;
    for (const char* j = c.judgements; *j != '\0'; ++j) {
      const bool replay = *j == 'r' || *j == 'w';
      rows.push_back(Row(++id, 1, 4, "3334", *j == 'R' || *j == 'r', 100, replay));
    }
    EXPECT_EQ(ReviewHands(rows, 4).size(), c.due ? 1u : 0u) << c.judgements;
  }
}

TEST_F(Progress, ReviewTakesTheHandsOfItsSizeTheLatestMissFirst) {
  const std::vector<HistoryRow> rows{
      Row(1, 1, 4, "3334", false, 100),    Row(2, 1, 4, "1113", false, 100),
      Row(3, 1, 7, "1123456", false, 100), Row(4, 1, 4, "2345", false, 100),
      Row(5, 1, 4, "3334", false, 100),  // missed again: now the latest
      Row(6, 1, 4, "1113", true, 100),
  };
  EXPECT_THAT(ReviewHands(rows, 4), ElementsAre("3334", "2345", "1113"));
  EXPECT_THAT(ReviewHands(rows, 7), ElementsAre("1123456"));
  EXPECT_TRUE(ReviewHands(rows, 13).empty());
  const Figures four = FiguresOfSize(rows, 4);
  EXPECT_EQ(four.problems, 5);
  EXPECT_EQ(four.right, 1);
}

}  // namespace
}  // namespace history_test
