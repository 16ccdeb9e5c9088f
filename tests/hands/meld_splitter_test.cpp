#include "hands/meld_splitter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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
TEST(MeldSplitterTest, SplitHandLoadsTheWorkForEachPair) {
  const Counts counts{5, 1, 1, 1, 0, 3, 2};  // 123 555 66
  Counts work{0, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  HandSplit split;
  ASSERT_TRUE(SplitHand(counts, 1, 2, work, &split));
  EXPECT_EQ(split.pair, 6);
  EXPECT_EQ(split.melds, (std::vector<Meld>{TripletOf(5), RunOf(1)}));
  EXPECT_EQ(work[0], 0);
}

}  // namespace
