// The worked solution of answer mode: HELP on a judged problem, HELP again, and Space from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "hands/wait_explainer.h"
#include "screens/screen_layout.h"
#include "tests/program/harness.h"
#include "training/solution_screen.h"

namespace program_test {
namespace {

const std::array<const char*, 9> kDigits{"１", "２", "３", "４", "５", "６", "７", "８", "９"};
const std::array<const char*, 5> kShapes{"両面", "嵌張", "辺張", "単騎", "双ポン"};

ProgramOptions AnswerOptions(int minWaits) {
  ProgramOptions options;
  options.answer = true;
  options.minWaits = minWaits;
  return options;
}

// The line of a winning number as the panel writes it: "２ ２２ ［２３４］ ... 両面".
std::string WaitLine(const std::vector<int>& hand, int t) {
  std::array<int, 10> counts{};
  for (const int u : hand) counts[static_cast<std::size_t>(u)] += 1;
  const auto explanation = ExplainWait(counts, t).value();
  std::string line = std::string(kDigits[static_cast<std::size_t>(t - 1)]) + " ";
  const auto groups = GroupTiles(explanation.split);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::string group;
    for (const int u : groups[g]) group += kDigits[static_cast<std::size_t>(u - 1)];
    if (g > 0) line += " ";
    line += static_cast<int>(g) == explanation.completedGroup ? "［" + group + "］" : group;
  }
  return line + " " + kShapes[static_cast<std::size_t>(explanation.shape)];
}

std::string Trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A 13-tile problem of three or more waits; the guess holds every wait but the last and the
// lowest number that is no wait.
struct SolutionRun {
  std::vector<int> hand, waits, guess;
  Outcome outcome;

  explicit SolutionRun(const std::string& after, const ProgramOptions& options = AnswerOptions(3)) {
    std::vector<drive::Step> steps = Script(StartRun(13) + "wait=3 ");
    steps.push_back(Call([this](Machine& m) {
      hand = ShownNumerals(m, 13);
      waits = WaitsOf(hand);
      guess = waits;
      guess.pop_back();
      for (int t = 1; t <= 9; ++t) {
        if (std::find(waits.begin(), waits.end(), t) == waits.end()) {
          guess.push_back(t);
          break;
        }
      }
      for (const int t : guess) m.PushKey(std::string(1, static_cast<char>('0' + t)));
    }));
    Append(steps, Script("wait=1 SPACE wait=0.5 snap=judged " + after));
    outcome = RunSteps(std::move(steps), "", 43200, {}, options);
  }
  bool Waits(int t) const { return std::find(waits.begin(), waits.end(), t) != waits.end(); }
  bool Picked(int t) const { return std::find(guess.begin(), guess.end(), t) != guess.end(); }
};

TEST(WorkedSolution, ALineForEachWaitAndForEachPickThatIsNone) {
  const SolutionRun run("HELP wait=0.5 snap=solution");
  ASSERT_GE(run.waits.size(), 3u);
  const Shot& shot = run.outcome["solution"];
  EXPECT_EQ(Trimmed(shot.Text(kSolutionHeadingRow, kSolutionHeadingColumn, 24)),
            "完成形　（HELP で戻る）");
  int row = kSolutionFirstRow;
  for (int t = 1; t <= 9; ++t) {
    if (!run.Waits(t) && !run.Picked(t)) continue;
    SCOPED_TRACE("number " + std::to_string(t));
    const std::string line = Trimmed(ShownText(shot.text, row, kSolutionColumn));
    if (run.Waits(t)) {
      EXPECT_EQ(line, WaitLine(run.hand, t));
      // Green when the guess held it, yellow when it missed it.
      EXPECT_EQ(shot.Colour(row, kSolutionColumn), run.Picked(t) ? '2' : '6');
      // The completed group in cyan, the others white.
      const std::string colours = shot.Colours(row);
      EXPECT_NE(colours.find('3'), std::string::npos);
      EXPECT_NE(colours.find('7'), std::string::npos);
    } else {
      EXPECT_EQ(line, std::string(kDigits[static_cast<std::size_t>(t - 1)]) + " 何も完成しない");
      EXPECT_EQ(shot.Colour(row, kSolutionColumn), '4');
    }
    ++row;
  }
  for (; row <= kSolutionLastRow; ++row) EXPECT_TRUE(RowBlank(shot.text, row)) << row;
  // The large arrow and the key caps are gone from under the lines.
  for (int y = 16 * (kSolutionFirstRow - 1); y < 264; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(shot.Pixel(x, y), 0) << x << ", " << y;
  }
  // The judged guess and the answer row stay.
  const Shot& judged = run.outcome["judged"];
  for (int r = kGuessRow; r <= 25; ++r) EXPECT_EQ(shot.Row(r), judged.Row(r)) << r;
}

// HELP again puts back the screen as judged, pixel for pixel, the history's running accuracy
// that the panel covered included; Space from a shown solution goes on to the next problem with
// the middle of the screen back.
TEST(WorkedSolution, HelpAgainAndSpacePutTheScreenBack) {
  const std::string history = ::testing::TempDir() + "solution-history.sqlite3";
  std::remove(history.c_str());
  ProgramOptions kept = AnswerOptions(3);
  kept.historyFile = history;
  for (const auto& [name, options] :
       {std::pair{"without a history", AnswerOptions(3)}, std::pair{"with a history", kept}}) {
    SCOPED_TRACE(name);
    const SolutionRun run(
        "HELP wait=0.5 snap=solution HELP wait=0.5 snap=back HELP wait=0.5 SPACE wait=0.5 "
        "snap=next",
        options);
    const Shot& judged = run.outcome["judged"];
    const Shot& back = run.outcome["back"];
    EXPECT_EQ(back.Rows(), judged.Rows());
    EXPECT_EQ(back.Colours(), judged.Colours());
    EXPECT_TRUE(back.pixels == judged.pixels);
    const Shot& next = run.outcome["next"];
    for (int r = kSolutionHeadingRow + 1; r <= kSolutionLastRow; ++r) {
      EXPECT_EQ(next.Row(r), judged.Row(r)) << r;
    }
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(next.Pixel(x, y), judged.Pixel(x, y)) << x << ", " << y;
      }
    }
    EXPECT_TRUE(RowBlank(next.text, kSolutionHeadingRow, 1, 30));
  }
  std::remove(history.c_str());
}

// BS on a judged problem whose solution shows brings the previous problem back on the screen as
// it was judged, the middle of the screen back.
TEST(WorkedSolution, ReplayPutsTheScreenBack) {
  const SolutionRun run(
      "SPACE wait=0.5 SPACE wait=0.5 HELP wait=0.5 snap=solution BS wait=0.5 snap=replayed");
  const Shot& judged = run.outcome["judged"];
  EXPECT_FALSE(RowBlank(run.outcome["solution"].text, kSolutionFirstRow));
  const Shot& replayed = run.outcome["replayed"];
  for (int r = kSolutionHeadingRow + 1; r <= kSolutionLastRow; ++r) {
    EXPECT_EQ(replayed.Row(r), judged.Row(r)) << r;
  }
  EXPECT_TRUE(RowBlank(replayed.text, kSolutionHeadingRow, 1, 30));
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(replayed.Pixel(x, y), judged.Pixel(x, y)) << x << ", " << y;
    }
  }
}

// Without answer mode HELP after the answer changes nothing, as it always did.
TEST(WorkedSolution, NoneWithoutAnswerMode) {
  const Outcome outcome =
      RunScript(StartRun(13) + "wait=3 SPACE wait=0.5 snap=answer HELP wait=0.5 snap=after");
  EXPECT_EQ(outcome["after"].Rows(), outcome["answer"].Rows());
  EXPECT_TRUE(outcome["after"].pixels == outcome["answer"].pixels);
}

}  // namespace
}  // namespace program_test
