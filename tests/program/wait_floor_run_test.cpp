// Runs with a floor on the number of waits: every problem shown has at least that many, as the
// tests' exhaustive oracle counts them, and the problem screen says which floor is in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "screens/screen_layout.h"
#include "tests/hands/complete_hands.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

int WaitCount(const hands_test::CompleteHands& oracle, const std::vector<int>& hand) {
  hands_test::Counts counts{};
  for (const int t : hand) ++counts[t];
  const int size = static_cast<int>(hand.size());
  const std::array<int, 9> waits =
      oracle.Waits(counts, hands_test::PairKindOf(size), hands_test::MeldCountOf(size));
  return std::accumulate(waits.begin(), waits.end(), 0);
}

TEST(WaitFloorRun, EveryProblemHasAtLeastTheFloorInForceForEverySize) {
  const hands_test::CompleteHands oracle;
  constexpr int kProblems = 12;
  for (const auto& [size, most] : hands_test::kMostWaits) {
    for (int k = 1; k <= 9; ++k) {
      const int floor = std::min(k, most);
      SCOPED_TRACE(std::to_string(size) + " tiles, --min-waits=" + std::to_string(k));
      // Sorted and unsorted runs by turns; with the answer mode in every third.
      const bool unsorted = k % 2 == 0;
      ProgramOptions options;
      options.minWaits = k;
      options.answer = k % 3 == 0;
      std::vector<std::vector<int>> hands(kProblems);
      std::vector<drive::Step> steps = Script(StartRun(size, unsorted) + "snap=first");
      for (std::vector<int>& hand : hands) {
        steps.push_back(Call([&hand, size](Machine& m) { hand = ShownNumerals(m, size); }));
        Append(steps, Script("SPACE SPACE"));
      }
      const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, options);
      for (const std::vector<int>& hand : hands) {
        ASSERT_EQ(hand.size(), static_cast<std::size_t>(size));
        EXPECT_GE(WaitCount(oracle, hand), floor);
      }
      // Centred under the title line, in columns 36..46.
      const Shot& first = outcome["first"];
      EXPECT_TRUE(RowBlank(first.text, kFloorNoticeRow, 1, 35));
      EXPECT_EQ(ShownText(first.text, kFloorNoticeRow, 36, 59),
                k == 1 ? "" : std::to_string(floor) + "面待ち以上");
    }
  }
}

TEST(WaitFloorRun, AFloorOfOneIsTheOrdinaryRun) {
  const std::string script = StartRun(10, true) + "wait=2 snap=a HELP SPACE SPACE BS wait=1 snap=b";
  ProgramOptions one;
  one.minWaits = 1;
  const Outcome ordinary = RunScript(script);
  const Outcome floorOfOne = RunScript(script, "", 43200, {}, one);
  for (const char* name : {"a", "b", "last"}) {
    EXPECT_EQ(floorOfOne[name].Rows(), ordinary[name].Rows()) << name;
    EXPECT_EQ(floorOfOne[name].pixels, ordinary[name].pixels) << name;
  }
  EXPECT_TRUE(floorOfOne.sounds == ordinary.sounds);
}

}  // namespace
}  // namespace program_test
