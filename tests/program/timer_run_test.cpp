// The timer in a running program: its panel, its figures line and its sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/console.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

const std::string kHeading = "問題数　   時間  　最長時間  　平均時間  　標準偏差";

struct Figures {
  std::string count, time, longest, mean, deviation;
};

Figures FiguresOf(const Shot& shot) {
  return {shot.Text(5, 16, 5), shot.Text(5, 26, 3), shot.Text(5, 38, 3), shot.Text(5, 48, 5),
          shot.Text(5, 60, 5)};
}

void ExpectFigures(const Shot& shot, const Figures& expected) {
  const Figures shown = FiguresOf(shot);
  EXPECT_EQ(shown.count, expected.count);
  EXPECT_EQ(shown.time, expected.time);
  EXPECT_EQ(shown.longest, expected.longest);
  EXPECT_EQ(shown.mean, expected.mean);
  EXPECT_EQ(shown.deviation, expected.deviation);
  for (const int column : {29, 41, 53, 65}) EXPECT_EQ(shot.Text(5, column, 1), "\"") << column;
}

TEST(TimerRun, RollUpShowsThePanelAndRollDownRestoresTheTitleLines) {
  const Outcome outcome = RunScript(
      "RET wait=2 snap=before ROLLUP wait=1 snap=on ROLLUP wait=1 snap=on2 ROLLDOWN wait=1 "
      "snap=off "
      "ROLLDOWN wait=1 snap=off2");
  const Shot& on = outcome["on"];
  EXPECT_EQ(on.Text(2, 36, 9), "[ TIMER ]");
  EXPECT_EQ(on.Text(4, 15, 51), kHeading);
  ExpectFigures(on, {"    0", "  1", "  0", "  0.0", "  0.0"});
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {100, 42}, {540, 82}, {320, 42}, {100, 60}, {541, 83}, {101, 83}, {541, 43}}) {
    EXPECT_EQ(on.Pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(outcome.TonesBetween("before", "on").front().hz, 392);  // "MBL32<<G>G>C"
  EXPECT_TRUE(outcome.TonesBetween("on", "on2").empty());
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(outcome["on2"].Row(row), on.Row(row));
  ExpectFigures(outcome["on2"], {"    0", "  2", "  0", "  0.0", "  0.0"});

  const Shot& off = outcome["off"];
  const Shot& before = outcome["before"];
  EXPECT_EQ(outcome.TonesBetween("on2", "off").front().hz, 1047);  // "MBL32C<G<G>>"
  for (const int row : {2, 4, 5}) {
    EXPECT_EQ(off.Row(row), before.Row(row)) << row;
    EXPECT_EQ(off.Colours(row), before.Colours(row)) << row;
  }
  EXPECT_EQ(off.Colour(4, 27), '5');
  EXPECT_EQ(off.Colour(5, 27), '5');
  for (int x = 100; x <= 541; ++x) {
    EXPECT_EQ(off.Pixel(x, 42), 0) << x;
    EXPECT_EQ(off.Pixel(x, 83), 0) << x;
  }
  EXPECT_TRUE(outcome.TonesBetween("off", "off2").empty());
  EXPECT_EQ(outcome["off2"].Rows(), off.Rows());
}

struct FiguresCase {
  std::string keys;
  Figures figures;
};

TEST(TimerRun, FiguresLineAfterRecordedProblems) {
  const std::vector<FiguresCase> cases{
      {"ROLLUP wait=5.37 SPACE", {"    1", "  5", "  5", "  5.4", "  0.4"}},
      {"ROLLUP wait=4 SPACE SPACE wait=6 SPACE", {"    2", "  6", "  6", "  5.0", "  1.0"}},
      {"ROLLUP wait=4.5 SPACE", {"    1", "  5", "  5", "  4.5", "  0.5"}},
      // The second Space: the next problem's first pass shows its running time.
      {"ROLLUP wait=2 SPACE SPACE", {"    1", "  0", "  2", "  2.0", "  0.0"}},
      {"ROLLUP wait=3 SPACE SPACE ROLLDOWN ROLLUP", {"    0", "  0", "  0", "  0.0", "  0.0"}},
      {"ROLLUP wait=1000 SPACE", {"    1", "999", "999", "999.0", "  0.0"}},
      // A replayed problem is timed from its showing again and counted as a new one.
      {"SPACE SPACE ROLLUP wait=3 BS wait=2 SPACE", {"    1", "  2", "  2", "  2.0", "  0.0"}},
      // A problem whose answer already showed at ROLL UP is not recorded.
      {"SPACE ROLLUP wait=2 SPACE wait=3 SPACE", {"    1", "  3", "  3", "  3.0", "  0.0"}},
  };
  for (const FiguresCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // The figures of a recording show from the pass after the Space.
    const Outcome outcome = RunScript("RET " + c.keys + " wait=0.1 snap=f");
    ExpectFigures(outcome["f"], c.figures);
  }
}

TEST(TimerRun, FiguresLineStaysWhiteAfterHomeRedrawsBlackNumerals) {
  // Coloured tiles: the numerals are printed in black. The snapshot is taken at the poll right
  // after the HOME pass, before the line is printed again.
  const Outcome outcome = RunScript("DOWN RIGHT RET ROLLUP wait=1 HOME snap=f", "-C");
  const Shot& shot = outcome["f"];
  EXPECT_EQ(shot.Colour(21, 3), '0');
  for (const int column : {20, 28, 29, 40, 52, 64, 65}) {
    EXPECT_EQ(shot.Colour(5, column), '7') << column;
  }
}

TEST(TimerRun, ChimeSoundsWithEveryFiftiethRecording) {
  const Outcome outcome =
      RunScript("RET ROLLUP " + Repeat("SPACE SPACE", 100) + "wait=60 snap=end");
  // In the order the sounds start: the recording sound "MBL32CDEFED" once per problem, and the
  // chime "MBL23EGE" (notes of 43 ticks) right behind every fiftieth.
  const std::vector<int> recording{1047, 1175, 1319, 1397, 1319, 1175};
  std::vector<SoundEvent> tones;
  for (const SoundEvent& e : outcome.sounds) {
    if (e.kind == SoundEvent::kTone) tones.push_back(e);
  }
  int recordings = 0;
  std::vector<int> chimedAfter;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    bool isRecording = i + recording.size() <= tones.size();
    for (std::size_t k = 0; isRecording && k < recording.size(); ++k) {
      isRecording = tones[i + k].hz == recording[k] && tones[i + k].ticks == 31;
    }
    if (isRecording) {
      ++recordings;
      i += recording.size() - 1;
      continue;
    }
    if (tones[i].ticks == 43) {
      ASSERT_LE(i + 3, tones.size());
      EXPECT_EQ(tones[i].hz, 1319);
      EXPECT_EQ(tones[i + 1].hz, 1568);
      EXPECT_EQ(tones[i + 2].hz, 1319);
      chimedAfter.push_back(recordings);
      i += 2;
    }
  }
  EXPECT_EQ(recordings, 100);
  EXPECT_EQ(chimedAfter, (std::vector<int>{50, 100}));
  EXPECT_EQ(FiguresOf(outcome["end"]).count, "  100");
}

TEST(TimerRun, AProblemShownBeforeMidnightAndAnsweredAfterRecordsItsThinkingTime) {
  // Find when the timer starts on the machine's clock, then start the machine so that this is
  // 23:59:55.
  float started = 0;
  std::vector<drive::Step> probe = Script("RET ROLLUP");
  Append(probe, {Call([&](Machine&) { started = ClockSeconds(); })});
  RunSteps(std::move(probe), "", 0);
  ASSERT_GT(started, 0);

  float shownAt = 0;
  float answeredAt = 0;
  std::vector<drive::Step> steps = Script("RET ROLLUP");
  Append(steps, {Call([&](Machine&) { shownAt = ClockSeconds(); })});
  Append(steps, Script("wait=20 SPACE wait=0.1 snap=f"));
  Append(steps, {Call([&](Machine&) { answeredAt = ClockSeconds(); })});
  const Outcome outcome = RunSteps(std::move(steps), "", 86395.0 - started);
  EXPECT_NEAR(shownAt, 86395, 0.02);
  EXPECT_LT(answeredAt, 16);
  ExpectFigures(outcome["f"], {"    1", " 20", " 20", " 20.0", "  0.0"});
}

}  // namespace
}  // namespace program_test
