// The timer's figures on a machine whose clock the test sets: rounding, the stored whole
// seconds, the midnight wrap and counts beyond the table.
#include "training/timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/headless.h"
#include "tests/support/text_reader.h"

namespace {

class TimerFigures : public ::testing::Test {
 protected:
  explicit TimerFigures(double clock = 0) : machine_("", clock) {
    machine_.machine.beeper.SetLogSink([this](const SoundEvent& e) {
      if (e.kind == SoundEvent::kTone && e.ticks == 43) ++chimeTones_;
    });
  }

  // Moves machine time on to the next whole second of the clock, so that readings are exact.
  void ToWholeSecond() {
    std::int64_t& nanos = machine_.machine.nanos;
    nanos = (nanos / 1'000'000'000 + 1) * 1'000'000'000 + 1'000;
  }

  // One problem shown now and answered `seconds` later.
  void Record(double seconds) {
    ToWholeSecond();
    timer_.ProblemStart = ClockSeconds();
    machine_.machine.nanos += std::llround(seconds * 1e9);
    ShowTimerLine(timer_, 0);
    RecordTime(timer_, times_);
  }

  std::string Line() {
    ShowTimerLine(timer_, 1);
    return RowText(machine_.machine, 5, 15, 65);
  }

  HeadlessMachine machine_;
  TimerState timer_;
  ProblemTimeTable times_{};
  int chimeTones_ = 0;
};

TEST_F(TimerFigures, AProblemLeftOverMidnightsCountsAsTheLongestTime) {
  struct Case {
    std::vector<double> readings;  // the clock at the key loop's passes after the start
    int stored;
  };
  const std::vector<Case> cases = {
      {{86395, 86399}, 9},               // the same day
      {{86399, 5}, 15},                  // one midnight
      {{86399, 43000, 86399, 12}, 999},  // two midnights, 22 s on the clock's face
      {{86399, 43000, 86395}, 999},      // one midnight, then past the start again
  };
  for (const Case& c : cases) {
    timer_ = TimerState{};
    times_ = ProblemTimeTable{};
    machine_.host.startSeconds = 86390;
    machine_.machine.nanos = 0;
    timer_.ProblemStart = ClockSeconds();
    double day = 0;
    double previous = 86390;
    for (const double reading : c.readings) {
      if (reading < previous) day += 86400;
      previous = reading;
      machine_.machine.nanos = std::llround((day + reading - 86390) * 1e9);
      ShowTimerLine(timer_, 0);
    }
    RecordTime(timer_, times_);
    EXPECT_EQ(times_[1], c.stored) << c.readings.size();
  }
}

struct FiguresCase {
  std::vector<double> seconds;
  std::string line;
  std::vector<int> stored;
};

TEST_F(TimerFigures, LineAndStoredWholeSeconds) {
  const std::vector<FiguresCase> cases{
      {{5.37}, "     1       5\"          5\"        5.4\"        0.4\"", {5}},
      {{4, 6}, "     2       6\"          6\"        5.0\"        1.0\"", {4, 6}},
      {{4.5}, "     1       5\"          5\"        4.5\"        0.5\"", {4}},
      {{5.5}, "     1       6\"          6\"        5.5\"        0.5\"", {6}},
      {{2.5, 3.5}, "     2       4\"          4\"        3.0\"        1.0\"", {2, 4}},
      {{0.25}, "     1       0\"          0\"        0.3\"        0.3\"", {0}},
      {{1500}, "     1     999\"        999\"      999.0\"        0.0\"", {999}},
  };
  for (const FiguresCase& c : cases) {
    SCOPED_TRACE(c.line);
    timer_ = TimerState{};
    times_ = ProblemTimeTable{};
    StartTimer(TextsIn(Language::kJapanese), timer_);
    for (const double s : c.seconds) Record(s);
    EXPECT_EQ(Line(), c.line);
    for (std::size_t k = 0; k < c.stored.size(); ++k) EXPECT_EQ(times_[k + 1], c.stored[k]);
  }
}

TEST_F(TimerFigures, StopClearsTheFiguresAndTheNextStartCountsFromZero) {
  StartTimer(TextsIn(Language::kJapanese), timer_);
  Record(7);
  Record(9);
  StopTimer(timer_, "title", "credit");
  StartTimer(TextsIn(Language::kJapanese), timer_);
  Record(3);
  EXPECT_EQ(Line(), "     1       3\"          3\"        3.0\"        0.0\"");
}

TEST_F(TimerFigures, CountsBeyondTheTableStayTrueAndTheTableEndsAt999) {
  StartTimer(TextsIn(Language::kJapanese), timer_);
  for (int i = 0; i < 999; ++i) Record(1);
  for (int i = 0; i < 999; ++i) Record(3);
  // Over all 1998 problems: mean 2, every time 1 away from it.
  EXPECT_EQ(Line(), "  1998       3\"          3\"        2.0\"        1.0\"");
  for (int k = 1; k <= 999; ++k) ASSERT_EQ(times_[static_cast<std::size_t>(k)], 1) << k;
  EXPECT_EQ(times_[0], 0);
  machine_.machine.nanos += 100'000'000'000;  // lets the queued sounds play out
  machine_.machine.Spend(0);
  EXPECT_EQ(chimeTones_, 3 * (1998 / 50));
}

TEST_F(TimerFigures, SaysHowLongItsLineStaysAsItIsAndTheLineMovesThen) {
  struct Case {
    double elapsed;
    double quiet;  // seconds until the shown second moves on
  };
  // Shown rounded half up: 2.3 shows 2 until 2.5; 2.5 shows 3 until 3.5.
  const std::vector<Case> cases = {{0, 0.5}, {2.3, 0.2}, {2.5, 1.0}, {7.99, 0.51}};
  Machine& m = machine_.machine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    timer_ = TimerState{};
    StartTimer(TextsIn(Language::kJapanese), timer_);
    ToWholeSecond();
    timer_.ProblemStart = ClockSeconds();
    m.nanos += std::llround(c.elapsed * 1e9);
    ShowTimerLine(timer_, 0);
    EXPECT_NEAR(static_cast<double>(m.quietNanos) / 1e9, c.quiet, 0.011);
    const std::string shown = RowText(m, 5, 15, 65);
    const std::int64_t quiet = m.quietNanos;
    m.nanos += quiet - 20'000'000;
    ShowTimerLine(timer_, 0);
    EXPECT_EQ(RowText(m, 5, 15, 65), shown);
    m.nanos += 40'000'000;
    ShowTimerLine(timer_, 0);
    EXPECT_NE(RowText(m, 5, 15, 65), shown);
  }
}

TEST_F(TimerFigures, AJudgedProblemOrAFullCountStaysUntilAKey) {
  struct Case {
    double elapsed;
    int answerStage;
  };
  for (const Case& c : {Case{3.2, 1}, Case{1500, 0}}) {
    timer_ = TimerState{};
    StartTimer(TextsIn(Language::kJapanese), timer_);
    ToWholeSecond();
    timer_.ProblemStart = ClockSeconds();
    machine_.machine.nanos += std::llround(c.elapsed * 1e9);
    ShowTimerLine(timer_, c.answerStage);
    EXPECT_GE(machine_.machine.quietNanos, 3'600'000'000'000) << c.elapsed;
  }
}

class TimerAtMidnight : public TimerFigures {
 protected:
  TimerAtMidnight() : TimerFigures(86390) {}
};

TEST_F(TimerAtMidnight, AProblemAnsweredAfterMidnightRecordsItsTrueTime) {
  StartTimer(TextsIn(Language::kJapanese), timer_);
  machine_.machine.nanos = 5'000'000'000 + 1'000;  // 23:59:55
  timer_.ProblemStart = ClockSeconds();
  ASSERT_FLOAT_EQ(timer_.ProblemStart, 86395);
  machine_.machine.nanos += 20'000'000'000;  // 00:00:15
  ShowTimerLine(timer_, 0);
  RecordTime(timer_, times_);
  EXPECT_EQ(Line(), "     1      20\"         20\"       20.0\"        0.0\"");
  EXPECT_EQ(times_[1], 20);
}

TEST(ElapsedSeconds, WrapsOnceAtMidnight) {
  EXPECT_FLOAT_EQ(ElapsedSeconds(100, 105.5f), 5.5f);
  EXPECT_FLOAT_EQ(ElapsedSeconds(86395, 15), 20);
  EXPECT_FLOAT_EQ(ElapsedSeconds(86399.5f, 0), 0.5f);
  EXPECT_FLOAT_EQ(ElapsedSeconds(42, 42), 0);
}

TEST(WrappedDays, AreTheDaysThatBringTheClocksFigureNearestMachineTime) {
  struct Case {
    float clockSeconds;
    double machineSeconds;
    int days;
  };
  const std::vector<Case> cases{
      {5, 5.004, 0},            // the same time on both
      {3600, 90000, 1},         // a day and an hour: the clock kept the hour
      {0.5f, 86400.4, 1},       // a day and a half-second
      {10, 3 * 86400 + 10, 3},  // days on end
      {86399, 86399.01, 0},     // just under a day is no day more
      {10, 9.98, 0},            // machine time a little behind the clock
      {7200, 3600, 0},          // or far behind: never fewer than none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrappedDays(c.clockSeconds, c.machineSeconds), c.days)
        << c.clockSeconds << " " << c.machineSeconds;
  }
}

}  // namespace
