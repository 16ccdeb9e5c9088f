#include "hands/wait_explainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/hands/complete_hands.h"

namespace {

using hands_test::Counts;

Counts CountsOf(const std::string& written) {
  Counts counts{};
  for (const char c : written) counts[static_cast<std::size_t>(c - '0')] += 1;
  return counts;
}

// "11 *123 456": the groups in their order, a star before the completed one.
std::string Shown(const WaitExplanation& explanation) {
  std::string text;
  const auto groups = GroupTiles(explanation.split);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) text += ' ';
    if (static_cast<int>(g) == explanation.completedGroup) text += '*';
    for (const int t : groups[g]) text += static_cast<char>('0' + t);
  }
  return text;
}

// Where the winning tile could stand in more than one group, the shape decides.
TEST(WaitExplainerTest, NamesTheBasicWait) {
  struct Case {
    const char* hand;
    int wait;
    const char* shown;
    BasicWait shape;
  };
  const Case cases[] = {
      {"2344", 1, "44 *123", BasicWait::kTwoSided},
      {"1124", 3, "11 *234", BasicWait::kClosed},
      {"1255", 3, "55 *123", BasicWait::kEdge},
      {"1189", 7, "11 *789", BasicWait::kEdge},
      {"7899", 6, "99 *678", BasicWait::kTwoSided},
      {"1234", 1, "*11 234", BasicWait::kPairWait},
      {"1133", 3, "11 *333", BasicWait::kDoublePair},
      // The pair or the run 456: the run's end shows the shape.
      {"4456", 4, "44 *456", BasicWait::kTwoSided},
      // The end of 123 (edge) or of 345 (two-sided).
      {"1112345678999", 3, "11 123 *345 678 999", BasicWait::kTwoSided},
      // The triplet or the end of 123.
      {"1112345678999", 1, "99 111 *123 456 789", BasicWait::kTwoSided},
      // The middle of 345 (closed) or the pair: closed.
      {"3555", 4, "55 *345", BasicWait::kClosed},
      // Two equal runs: the first.
      {"2233445566778", 2, "22 *234 345 567 678", BasicWait::kTwoSided},
      // Melds only: a pair becoming a triplet, and the end of a run.
      {"11122", 2, "111 *222", BasicWait::kDoublePair},
      {"11123", 4, "111 *234", BasicWait::kTwoSided},
      {"23456789999", 1, "*123 456 789 999", BasicWait::kTwoSided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + " + " + std::to_string(c.wait));
    const auto explanation = ExplainWait(CountsOf(c.hand), c.wait);
    ASSERT_TRUE(explanation.has_value());
    EXPECT_EQ(Shown(*explanation), c.shown);
    EXPECT_EQ(explanation->shape, c.shape);
  }
}

TEST(WaitExplainerTest, ANumberThatCompletesNothingHasNoExplanation) {
  EXPECT_FALSE(ExplainWait(CountsOf("2344"), 2));
  EXPECT_FALSE(ExplainWait(CountsOf("1111234"), 1));  // 11 111 234, but all four 1s are held
  EXPECT_FALSE(ExplainWait(CountsOf("2344"), 0));
  EXPECT_FALSE(ExplainWait(CountsOf("234"), 1));  // no hand has three tiles
}

// Whether the completed group less the winning tile is the named shape waiting on `wait`.
bool IsShape(std::vector<int> partial, int wait, BasicWait shape) {
  const auto winning = std::find(partial.begin(), partial.end(), wait);
  if (winning == partial.end()) return false;
  partial.erase(winning);
  if (partial.size() == 1) return shape == BasicWait::kPairWait && partial[0] == wait;
  const int a = partial[0];
  const int b = partial[1];
  switch (shape) {
    case BasicWait::kDoublePair:
      return a == b && a == wait;
    case BasicWait::kClosed:
      return b == a + 2 && wait == a + 1;
    case BasicWait::kEdge:
      return (a == 1 && b == 2 && wait == 3) || (a == 8 && b == 9 && wait == 7);
    case BasicWait::kTwoSided:
      return b == a + 1 && a >= 2 && b <= 8 && (wait == a - 1 || wait == b + 1);
    default:
      return false;
  }
}

// Every hand of every size against the exhaustive reference: each wait has one explanation whose
// groups are the completed hand, with a pair exactly for the pair sizes; the split is the
// splitter's; the starred group holds the wait and was the shape named; a number that is no
// wait has none.
class EveryHandExplainedTest : public testing::TestWithParam<int> {};

TEST_P(EveryHandExplainedTest, OneValidSplitPerWait) {
  static const hands_test::CompleteHands reference;
  const int size = GetParam();
  const int pairKind = hands_test::PairKindOf(size);
  const int meldCount = hands_test::MeldCountOf(size);
  int failures = 0;
  hands_test::ForEachHand(size, [&](const Counts& counts) {
    const auto waits = reference.Waits(counts, pairKind, meldCount);
    for (int t = 1; t <= 9; ++t) {
      const auto explanation = ExplainWait(counts, t);
      bool good = explanation.has_value() == (waits[static_cast<std::size_t>(t - 1)] == 1);
      if (good && explanation) {
        Counts completed = counts;
        completed[static_cast<std::size_t>(t)] += 1;
        const auto groups = GroupTiles(explanation->split);
        Counts got{};
        int pairs = 0;
        for (const auto& group : groups) {
          for (const int u : group) got[static_cast<std::size_t>(u)] += 1;
          const bool pair = group.size() == 2 && group[0] == group[1];
          const bool triplet = group.size() == 3 && group[0] == group[1] && group[1] == group[2];
          const bool run =
              group.size() == 3 && group[1] == group[0] + 1 && group[2] == group[1] + 1;
          good = good && (pair || triplet || run);
          pairs += pair ? 1 : 0;
        }
        auto splitterMelds = SplitOf(completed, pairKind, meldCount).value().melds;
        auto shownMelds = explanation->split.melds;
        const auto order = [](const Meld& a, const Meld& b) {
          return a.number != b.number ? a.number < b.number : !a.run && b.run;
        };
        std::sort(splitterMelds.begin(), splitterMelds.end(), order);
        good = good && got == completed && pairs == (pairKind == 1 ? 1 : 0) &&
               shownMelds == splitterMelds &&
               explanation->split.pair == SplitOf(completed, pairKind, meldCount)->pair;
        const int g = explanation->completedGroup;
        good = good && g >= 0 && g < static_cast<int>(groups.size()) &&
               IsShape(groups[static_cast<std::size_t>(g)], t, explanation->shape);
      }
      if (!good && ++failures <= 10) {
        ADD_FAILURE() << hands_test::Written(counts) << " + " << t << ": "
                      << (explanation ? Shown(*explanation) : "no explanation");
      }
    }
  });
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryHandExplainedTest, testing::Values(4, 5, 7, 8, 10, 11, 13));

}  // namespace
