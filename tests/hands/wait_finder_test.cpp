#include "hands/wait_finder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/hands/complete_hands.h"

namespace {

using hands_test::CompleteHands;
using hands_test::Counts;

const CompleteHands& Reference() {
  static const CompleteHands reference;
  return reference;
}

void LoadHand(HandState& hand, const std::string& written) {
  hand.TileCount = static_cast<int>(written.size());
  hand.PairKind = hands_test::PairKindOf(hand.TileCount);
  hand.MeldCount = hands_test::MeldCountOf(hand.TileCount);
  for (std::size_t i = 0; i < written.size(); ++i) hand.HandTiles[i] = written[i] - '0';
}

std::string WaitsOf(const HandState& hand) {
  std::string waits;
  for (int t = 1; t <= 9; ++t) {
    if (hand.WaitFlags[t - 1] == 1) waits += static_cast<char>('0' + t);
  }
  return waits;
}

struct TableCase {
  const char* hand;
  const char* waits;
};

const TableCase kTable[] = {
    {"2344", "14"},
    {"12345", "36"},
    {"34555", "25"},
    {"4566678", "369"},
    {"1111234", "4"},  // 1 is held four times, though 11 111 234 would split
    {"33345678", "369"},
    {"2344456789", "147"},
    {"22234566678", "69"},
    {"2233445566778", "258"},
    {"1112345678999", "123456789"},
};

TEST(WaitFinderTest, KnownHands) {
  HandState hand;
  for (const auto& c : kTable) {
    LoadHand(hand, c.hand);
    FindWaits(hand);
    EXPECT_EQ(WaitsOf(hand), c.waits) << c.hand;
  }
}

TEST(WaitFinderTest, VariantFollowsPairKind) {
  // 111 222 less a tile completes as melds only; as a pair hand it would need a pair.
  HandState hand;
  LoadHand(hand, "11122");
  hand.PairKind = 2;
  hand.MeldCount = 2;
  FindWaits(hand);
  EXPECT_EQ(WaitsOf(hand), "2");
  FindMeldWaits(hand);
  EXPECT_EQ(WaitsOf(hand), "2");
  hand.PairKind = 1;
  FindWaits(hand);  // 11 + 122x has no meld count of 2 in the pair variant
  EXPECT_EQ(WaitsOf(hand), "");
}

// Every hand of every size, against the reference; one state reused as the program does, so
// leftovers of larger hands stand beyond N and in the result arrays.
class EveryHandTest : public testing::TestWithParam<int> {};

TEST_P(EveryHandTest, FlagsExactlyTheWaits) {
  const int size = GetParam();
  HandState hand;
  hand.HandTiles.fill(9);
  hand.WaitFlags.fill(1);
  hand.TileCounts.fill(7);
  hand.WorkCounts[10] = 3;
  int hands = 0;
  int ready = 0;
  int failures = 0;
  hands_test::ForEachHand(size, [&](const Counts& counts) {
    const std::string written = hands_test::Written(counts);
    LoadHand(hand, written);
    FindWaits(hand);
    const auto expected = Reference().Waits(counts, hand.PairKind, hand.MeldCount);
    ++hands;
    bool any = false;
    for (int t = 1; t <= 9; ++t) any = any || expected[t - 1] == 1;
    if (any) ++ready;
    bool good = hand.WorkCounts[0] == 0;
    for (int t = 1; t <= 9; ++t) {
      good = good && hand.WaitFlags[t - 1] == expected[t - 1] && hand.TileCounts[t] == counts[t];
    }
    for (int i = 0; i < size; ++i) good = good && hand.HandTiles[i] == written[i] - '0';
    if (!good && ++failures <= 10) {
      ADD_FAILURE() << written << ": flagged " << WaitsOf(hand) << ", TileCounts or HandTiles off";
    }
  });
  EXPECT_EQ(failures, 0);
  std::printf("%2d tiles: %d hands, %d ready\n", size, hands, ready);
  RecordProperty("hands", hands);
  RecordProperty("ready", ready);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryHandTest, testing::Values(13, 11, 10, 8, 7, 5, 4));

}  // namespace
