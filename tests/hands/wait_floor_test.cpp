#include "hands/wait_floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "hands/generators.h"
#include "machine/headless.h"
#include "tests/hands/complete_hands.h"

namespace {

using hands_test::Counts;

const hands_test::CompleteHands& Oracle() {
  static const hands_test::CompleteHands oracle;
  return oracle;
}

int WaitCount(const Counts& counts, int size) {
  const std::array<int, 9> waits =
      Oracle().Waits(counts, hands_test::PairKindOf(size), hands_test::MeldCountOf(size));
  return std::accumulate(waits.begin(), waits.end(), 0);
}

// Whether the generators make the hand: every ready hand with a pair does; one of melds alone
// only when a wait completes it into melds one of which is a run holding that wait.
bool Made(const Counts& counts, int size) {
  if (hands_test::PairKindOf(size) == 1) return true;
  const int melds = hands_test::MeldCountOf(size);
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] >= 4) continue;
    for (int s = std::max(1, t - 2); s <= std::min(7, t); ++s) {
      Counts rest = counts;
      rest[t] += 1;
      if (rest[s] == 0 || rest[s + 1] == 0 || rest[s + 2] == 0) continue;
      for (int i = 0; i < 3; ++i) rest[s + i] -= 1;
      if (Oracle().IsComplete(rest, 2, melds - 1)) return true;
    }
  }
  return false;
}

std::string Written(const ProblemHand& hand, int size) {
  std::string text;
  for (int i = 0; i < size; ++i) text += static_cast<char>('0' + hand[i]);
  return text;
}

HandMode ModeOf(int size) {
  return HandModeOf(size).value();
}

TEST(WaitFloorTable, HoldsEveryMadeHandWithAtLeastTheFloorInForce) {
  for (const auto& [size, most] : hands_test::kMostWaits) {
    // Every hand of the size, by the oracle's count of its waits.
    std::map<int, std::set<std::string>> byWaits;
    hands_test::ForEachHand(size, [&](const Counts& counts) {
      const int waits = WaitCount(counts, size);
      if (waits > 0 && Made(counts, size)) byWaits[waits].insert(hands_test::Written(counts));
    });
    for (int k = 1; k <= 9; ++k) {
      SCOPED_TRACE("size " + std::to_string(size) + ", at least " + std::to_string(k));
      const WaitFloorTable table = MakeWaitFloorTable(ModeOf(size), k);
      EXPECT_EQ(table.MostWaits, most);
      EXPECT_EQ(table.Floor, std::min(k, most));
      std::vector<std::string> expected;
      for (const auto& [waits, hands] : byWaits) {
        if (waits >= table.Floor) expected.insert(expected.end(), hands.begin(), hands.end());
      }
      std::sort(expected.begin(), expected.end());
      std::vector<std::string> held;
      for (const ProblemHand& hand : table.Hands) {
        held.push_back(Written(hand, size));
        EXPECT_TRUE(std::all_of(hand.begin() + size, hand.end(), [](int t) { return t == 0; }));
      }
      // In ascending order, each once: the draw looks the previous problem up in it.
      EXPECT_TRUE(std::is_sorted(table.Hands.begin(), table.Hands.end()));
      EXPECT_EQ(held, expected);
    }
  }
}

TEST(WaitFloorTable, TheNineSidedHandIsTheOnlyOneOfNineWaits) {
  const WaitFloorTable table = MakeWaitFloorTable(ModeOf(13), 9);
  ASSERT_EQ(table.Hands.size(), 1u);
  EXPECT_EQ(Written(table.Hands[0], 13), "1112345678999");
}

TEST(WaitFloorTable, MeldHandsWhoseWaitsOnlyCompleteATripletAreLeftOut) {
  // 1 2 3 5 5 waits on 5 alone, as 1 2 3 + 5 5 5: no run can have lost the tile.
  const WaitFloorTable table = MakeWaitFloorTable(ModeOf(5), 1);
  const auto held = [&table](const ProblemHand& hand) {
    return std::binary_search(table.Hands.begin(), table.Hands.end(), hand);
  };
  EXPECT_FALSE(held({1, 2, 3, 5, 5}));
  EXPECT_TRUE(held({2, 3, 4, 4, 4}));
}

// Problems drawn from a table on a machine whose clock moves on between them.
class ProblemsFromATable : public testing::Test {
 protected:
  void SetSize(int size, int sortChoice) {
    const HandMode mode = ModeOf(size);
    hand.TileCount = mode.TileCount;
    hand.PairKind = mode.PairKind;
    hand.MeldCount = mode.MeldCount;
    hand.SortChoice = sortChoice;
  }
  // Draws the next problem as the training run does: the last one becomes the previous one.
  ProblemHand Next(const WaitFloorTable& table) {
    std::copy_n(hand.HandTiles.begin(), hand.TileCount, hand.PreviousHand.begin());
    m.machine.nanos += std::uniform_int_distribution<std::int64_t>(20'000'000, 3'000'000'000)(rng);
    GenerateProblemFrom(hand, table.Hands);
    ProblemHand drawn{};
    std::copy_n(hand.HandTiles.begin(), hand.TileCount, drawn.begin());
    return drawn;
  }

  HeadlessMachine m;
  HandState hand;
  std::mt19937 rng{20260101};
};

TEST_F(ProblemsFromATable, EveryHandComesUpAndNeverTwiceInARow) {
  for (const auto& [size, k] :
       std::vector<std::pair<int, int>>{{7, 5}, {10, 6}, {10, 8}, {11, 3}}) {
    SCOPED_TRACE(std::to_string(size) + " tiles, " + std::to_string(k) + " waits");
    SetSize(size, 0);
    const WaitFloorTable table = MakeWaitFloorTable(ModeOf(size), k);
    std::map<ProblemHand, int> seen;
    ProblemHand last{};
    for (int problem = 0; problem < 100 * static_cast<int>(table.Hands.size()); ++problem) {
      const ProblemHand drawn = Next(table);
      ASSERT_TRUE(std::binary_search(table.Hands.begin(), table.Hands.end(), drawn));
      ASSERT_NE(drawn, last) << Written(drawn, size);
      last = drawn;
      ++seen[drawn];
    }
    // Each as likely as the others: none far from the hundred draws of an even share.
    EXPECT_EQ(seen.size(), table.Hands.size());
    for (const auto& [drawn, times] : seen) EXPECT_GT(times, 50) << Written(drawn, size);
  }
}

TEST_F(ProblemsFromATable, UnsortedProblemsAreShuffledAndTheOnlyHandRepeats) {
  SetSize(13, 1);
  const WaitFloorTable table = MakeWaitFloorTable(ModeOf(13), 9);
  std::set<std::vector<int>> orders;
  for (int problem = 0; problem < 20; ++problem) {
    EXPECT_EQ(Written(Next(table), 13), "1112345678999");
    std::vector<int> shuffled(hand.ShuffledHand.begin(), hand.ShuffledHand.begin() + 13);
    orders.insert(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, std::vector<int>(hand.HandTiles.begin(), hand.HandTiles.begin() + 13));
  }
  EXPECT_GT(orders.size(), 15u);
}

}  // namespace
