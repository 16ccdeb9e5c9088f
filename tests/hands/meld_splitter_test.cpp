#include "hands/meld_splitter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hands/hand_modes.h"
#include "tests/hands/complete_hands.h"

namespace {

using Counts = std::array<int, 10>;

Meld TripletOf(int number) {
  return {number, false};
}
Meld RunOf(int number) {
  return {number, true};
}

// Pass order matters: the lowest of a stretch with three or more tiles is left to the next
// sweep's triplet pass, and a removal is seen by later tests of the same pass.
TEST(MeldSplitterTest, ExtractMeldsSweeps) {
  struct Case {
    Counts counts;
    std::vector<Meld> taken;
    Counts left;
  };
  const Case cases[] = {
      {{0, 4, 1, 1}, {TripletOf(1), RunOf(1)}, {0}},       // 1111 2 3: triplet pass, then run pass
      {{0, 1, 1, 1, 1, 1, 1}, {RunOf(1), RunOf(4)}, {0}},  // 123 456 in one run pass
      {{0, 1, 2, 2, 1}, {RunOf(1), RunOf(2)}, {0}},  // the run at 1 makes 2 the lowest in that pass
      {{0, 2, 2, 2}, {RunOf(1), RunOf(1)}, {0}},     // 123 123 takes a second sweep
      {{0, 1, 1, 1, 0, 3}, {TripletOf(5), RunOf(1)}, {0}},  // the triplet pass comes first
      {{0, 1, 1, 4, 1, 1}, {RunOf(1), TripletOf(3)}, {0, 0, 0, 0, 1, 1}},    // 3333 waits a sweep
      {{0, 1, 0, 1, 1, 1}, {RunOf(3)}, {0, 1}},                              // a lone 1 stays
      {{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},  // 89 cannot start
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Counts counts = cases[i].counts;
    std::vector<Meld> taken;
    EXPECT_EQ(ExtractMelds(counts, &taken), static_cast<int>(cases[i].taken.size())) << i;
    EXPECT_EQ(taken, cases[i].taken) << "case " << i;
    EXPECT_EQ(counts, cases[i].left) << "case " << i;
    counts = cases[i].counts;
    EXPECT_EQ(ExtractMelds(counts), static_cast<int>(cases[i].taken.size())) << i;
  }
}

TEST(MeldSplitterTest, SplitHandTriesThePairsFromOneUp) {
  struct Case {
    const char* name;
    Counts counts;
    int pairKind;
    int meldCount;
    bool splits;
    int pair;
    std::vector<Meld> melds;
  };
  const Case cases[] = {
      {"22 345 345 before 55 234 234", {0, 0, 2, 2, 2, 2}, 1, 2, true, 2, {RunOf(3), RunOf(3)}},
      {"a pair number held once is passed over", {0, 1, 1, 1, 2}, 1, 1, true, 4, {RunOf(1)}},
      {"melds only: no pair is taken", {0, 3, 3}, 2, 2, true, 0, {TripletOf(1), TripletOf(2)}},
      {"111 222 has no pair", {0, 3, 3}, 1, 2, false, 0, {}},
      {"13 57 99 does not split", {0, 1, 0, 1, 0, 1, 0, 1, 0, 2}, 1, 2, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<HandSplit> split = SplitOf(c.counts, c.pairKind, c.meldCount);
    ASSERT_EQ(split.has_value(), c.splits);
    if (!split) continue;
    EXPECT_EQ(split->pair, c.pair);
    EXPECT_EQ(split->melds, c.melds);
  }
}

// The work is loaded from counts 1..9 for every pair tried: what the failed pair 5 left there
// (5 66) does not reach pair 6, and the leftover 5 in counts[0] is not copied, where it would
// keep 1 from starting a run.
// A hand with a tile beyond its melds (the 9) goes through the sweeps for each pair, and the
// first pair that leaves meldCount melds gives the split, the 9 left over.
TEST(MeldSplitterTest, SplitHandLoadsTheWorkForEachPair) {
  for (const Counts& counts : {Counts{5, 1, 1, 1, 0, 3, 2},              // 123 555 66
                               Counts{5, 1, 1, 1, 0, 3, 2, 0, 0, 1}}) {  // 123 555 66 9
    SCOPED_TRACE(counts[9] == 0 ? "just its melds" : "a tile more");
    Counts work{0, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    HandSplit split;
    ASSERT_TRUE(SplitHand(counts, 1, 2, work, &split));
    EXPECT_EQ(split.pair, 6);
    EXPECT_EQ(split.melds, (std::vector<Meld>{TripletOf(5), RunOf(1)}));
    EXPECT_EQ(work[0], 0);
  }
}

// The split of every hand of every completed size is the sweeps' own: the first pair from 1 up
// whose sweeps take all the melds, and the melds in the order taken; and a hand splits exactly
// when the sweeps take them all.
TEST(MeldSplitterTest, EveryHandSplitsAsTheSweepsFromPairOneUp) {
  for (const HandMode& mode : kHandModes) {
    const int size = mode.TileCount + 1;
    int differing = 0;
    hands_test::ForEachHand(size, [&](const Counts& counts) {
      std::optional<HandSplit> swept;
      for (int q = mode.PairKind == 1 ? 1 : 0; q <= (mode.PairKind == 1 ? 9 : 0) && !swept; ++q) {
        if (q != 0 && counts[static_cast<std::size_t>(q)] < 2) continue;
        Counts work = counts;
        work[static_cast<std::size_t>(q)] -= q == 0 ? 0 : 2;
        HandSplit split{q, {}};
        if (ExtractMelds(work, &split.melds) == mode.MeldCount) swept = split;
      }
      const std::optional<HandSplit> got = SplitOf(counts, mode.PairKind, mode.MeldCount);
      const bool same = got.has_value() == swept.has_value() &&
                        (!got || (got->pair == swept->pair && got->melds == swept->melds));
      if (!same && ++differing <= 5) ADD_FAILURE() << hands_test::Written(counts);
    });
    EXPECT_EQ(differing, 0) << size << " tiles";
  }
}

}  // namespace
