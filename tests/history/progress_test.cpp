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

#include "progress/run_history.h"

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

// The rows of one hand of four tiles from judgements written "1W 2R ...": the day (1 is
// 2026-12-01, 32 the first of January), then W wrong, R right, S skipped, r right on a replay, w
// wrong on one.
std::vector<HistoryRow> Judgements(const std::string& judgements) {
  std::vector<HistoryRow> rows;
  int id = 0;
  for (std::size_t at = 0; at < judgements.size();) {
    const std::size_t end = std::min(judgements.find(' ', at), judgements.size());
    const int day = std::stoi(judgements.substr(at, end - at - 1));
    const char j = judgements[end - 1];
    HistoryRow row = Row(++id, 1, 4, "3334", j == 'R' || j == 'r', 100, j == 'r' || j == 'w');
    row.judgedAt = DayText(DayOf(2026, 12, 1) + day - 1) + "T10:00:00Z";
    row.skipped = j == 'S';
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

TEST_F(Progress, AMissedHandComesBackAtOnceThenAfterOneThreeSevenAndTwentyOneDays) {
  struct Case {
    const char* judgements;
    int today;  // as the days of the judgements
    bool due;
  };
  const std::vector<Case> cases{
      {"1W", 1, true},
      {"1S", 1, true},  // a skip is a miss
      {"1R", 1, false},
      {"1W 1R", 1, false},
      {"1W 1R", 2, true},
      {"1W 1R 2R", 4, false},
      {"1W 1R 2R", 5, true},
      {"1W 1R 2R 5R", 11, false},
      {"1W 1R 2R 5R", 12, true},
      {"1W 1R 2R 5R 12R", 32, false},
      {"1W 1R 2R 5R 12R", 33, true},
      {"1W 1R 2R 5R 12R 33R", 99, false},  // retired
      {"1W 1R 2R 5R 12R 33R 40W", 40, true},
      // Got right before it is due, it stays where it stands: due on the 2nd, then the 5th.
      {"1W 1R 1R", 2, true},
      {"1W 1R 1R 2R", 4, false},
      // A miss or a skip puts it back to the start.
      {"1W 1R 2R 3W", 3, true},
      {"1W 1R 2R 3W 3R", 3, false},
      {"1W 1R 2R 3W 3R", 4, true},
      {"1W 1R 2S", 2, true},
      // Replays count neither way.
      {"1W 1r", 1, true},
      {"1W 1R 1w", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReviewHands(Judgements(c.judgements), 4, DayOf(2026, 12, 1) + c.today - 1).size(),
              c.due ? 1u : 0u)
        << c.judgements << " on day " << c.today;
  }
}

TEST_F(Progress, ReviewTakesTheHandsOfItsSizeTheLatestMissFirst) {
  const std::vector<HistoryRow> rows{
      Row(1, 1, 4, "3334", false, 100),    Row(2, 1, 4, "1113", false, 100),
      Row(3, 1, 7, "1123456", false, 100), Row(4, 1, 4, "2345", false, 100),
      Row(5, 1, 4, "3334", false, 100),  // missed again: now the latest
      Row(6, 1, 4, "1113", true, 100),
  };
  // 1113, got right once, is due again the next day.
  EXPECT_THAT(ReviewHands(rows, 4, DayOf(2026, 12, 1)), ElementsAre("3334", "2345"));
  EXPECT_THAT(ReviewHands(rows, 4, DayOf(2026, 12, 2)), ElementsAre("3334", "2345", "1113"));
  EXPECT_THAT(ReviewHands(rows, 7, DayOf(2026, 12, 1)), ElementsAre("1123456"));
  EXPECT_TRUE(ReviewHands(rows, 13, DayOf(2026, 12, 1)).empty());
  const Figures four = FiguresOfSize(rows, 4);
  EXPECT_EQ(four.problems, 5);
  EXPECT_EQ(four.right, 1);
}

// A skipped row: no guess, not right.
HistoryRow Skipped(int id, int day, int tiles, const std::string& hand, int hundredths) {
  HistoryRow row = Row(id, day, tiles, hand, false, hundredths);
  row.skipped = true;
  return row;
}

TEST_F(Progress, SkipsAreCountedApartFromTheJudgedAndAreMissesForReview) {
  const std::vector<HistoryRow> rows{
      Row(1, 20, 7, "1123456", true, 400),
      Skipped(2, 20, 7, "2345567", 9000),  // a long look before the skip
      Row(3, 20, 7, "1112345", false, 200),
  };
  SummaryRange range;
  range.today = DayOf(2026, 12, 20);
  const Summary s = Summarise(rows, range);
  ASSERT_EQ(s.sizes.size(), 1u);
  for (const Figures& f : {s.sizes[0].all, s.sizes[0].recent, FiguresOfSize(rows, 7)}) {
    EXPECT_EQ(f.problems, 2);
    EXPECT_EQ(f.right, 1);
    EXPECT_EQ(f.skipped, 1);
    EXPECT_DOUBLE_EQ(f.PercentRight(), 50.0);
    EXPECT_DOUBLE_EQ(f.meanSeconds, 3.0);
  }
  EXPECT_EQ(s.days[0].figures.skipped, 1);
  EXPECT_EQ(s.sizes[0].dueForReview, 2u);
  EXPECT_THAT(ReviewHands(rows, 7, range.today), ElementsAre("1112345", "2345567"));
  ASSERT_EQ(s.missed.size(), 2u);
}

TEST_F(Progress, ASittingHasItsCountsMeanBestAndLongestStreak) {
  struct Case {
    std::vector<HistoryRow> rows;
    SittingFigures want;
  };
  const std::vector<Case> cases{
      {{}, {}},
      {{Row(1, 1, 4, "3334", true, 300), Row(2, 1, 4, "3334", true, 500),
        Skipped(3, 1, 4, "1113", 50),  // the fastest, but skipped: no best, and it ends a streak
        Row(4, 1, 4, "3334", true, 200), Row(5, 1, 4, "3334", false, 100),
        Row(6, 1, 4, "3334", true, 80, true)},  // a replay counts nowhere
       {.judged = 4,
        .right = 3,
        .skipped = 1,
        .meanSeconds = 2.75,
        .bestSeconds = 1.0,
        .longestStreak = 2}},
      {{Skipped(1, 1, 4, "1113", 50)}, {.skipped = 1}},
  };
  for (const Case& c : cases) {
    const SittingFigures f = SittingFiguresOf(c.rows);
    EXPECT_EQ(f.judged, c.want.judged);
    EXPECT_EQ(f.right, c.want.right);
    EXPECT_EQ(f.skipped, c.want.skipped);
    EXPECT_DOUBLE_EQ(f.meanSeconds, c.want.meanSeconds);
    EXPECT_DOUBLE_EQ(f.bestSeconds, c.want.bestSeconds);
    EXPECT_EQ(f.longestStreak, c.want.longestStreak);
  }
}

TEST_F(Progress, ASizeIsMasteredByItsLastThirtyJudgedProblems) {
  // `misses` of the last thirty judged wrong, each taking `hundredths`, after older misses.
  const auto history = [](int misses, int hundredths) {
    std::vector<HistoryRow> rows;
    int id = 0;
    for (int i = 0; i < 20; ++i) rows.push_back(Row(++id, 1, 4, "3334", false, 5000));
    for (int i = 0; i < 30; ++i) {
      rows.push_back(Row(++id, 2, 4, "3334", i >= misses, hundredths));
      // Skips and replays between them are not of the thirty.
      rows.push_back(Skipped(++id, 2, 4, "1113", 100));
      rows.push_back(Row(++id, 2, 4, "3334", false, 100, true));
    }
    return rows;
  };
  struct Case {
    int misses, hundredths;
    bool mastered;
  };
  for (const Case& c :
       std::vector<Case>{{0, 999, true}, {3, 999, true}, {4, 999, false}, {0, 1000, false}}) {
    EXPECT_EQ(Mastered(history(c.misses, c.hundredths)), c.mastered)
        << c.misses << " missed at " << c.hundredths;
  }
  std::vector<HistoryRow> fewer = history(0, 100);
  fewer.erase(fewer.begin(), fewer.begin() + 23);  // 29 judged are left
  EXPECT_FALSE(Mastered(fewer));
}

// Under a floor of waits a run brings back only the hands due that reach it: 3334 waits on
// three numbers, 1113 on two.
TEST_F(Progress, AFloorOfWaitsKeepsTheHandsDueBelowItAway) {
  std::vector<HistoryRow> rows{Row(1, 1, 4, "3334", false, 100),
                               Row(2, 1, 4, "1113", false, 100)};
  rows[0].waits = "245";
  rows[1].waits = "23";
  struct Case {
    int floor;
    std::size_t due;
  };
  for (const Case& c : std::vector<Case>{{1, 2}, {2, 2}, {3, 1}, {4, 0}}) {
    EXPECT_EQ(DueProblemHands(rows, 4, DayOf(2026, 12, 1), c.floor).size(), c.due) << c.floor;
  }
}

}  // namespace
}  // namespace history_test
