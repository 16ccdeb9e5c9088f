#include "hands/wait_finder.h"

#include <algorithm>
#include <array>
#include <span>

#include "hands/meld_splitter.h"

namespace {

// Clears the results and counts the problem hand into TileCounts (t at t).
void CountHand(HandState& hand) {
  for (int i = 0; i <= 8; ++i) hand.WaitFlags[i] = 0;
  for (int t = 1; t <= 9; ++t) hand.TileCounts[t] = 0;
  for (int i = 0; i < hand.TileCount; ++i) hand.TileCounts[hand.HandTiles[i]] += 1;
}

// Whether the hand holds a number within two of t. The group a winning tile completes (its
// pair, its triplet or a run through it) holds another tile of the hand, which is so near.
bool HoldsNear(const std::array<int, 10>& counts, int t) {
  for (int u = std::max(1, t - 2); u <= std::min(9, t + 2); ++u) {
    if (counts[u] > 0) return true;
  }
  return false;
}

// Flags each number t whose tile completes the hand as a hand of this pair kind, working in
// WorkCounts.
void FlagWaits(HandState& hand, int pairKind) {
  CountHand(hand);
  const std::span<int, 10> work = std::span(hand.WorkCounts).first<10>();
  for (int t = 1; t <= 9; ++t) {
    if (hand.TileCounts[t] >= 4) continue;  // all four copies are already in the hand
    if (!HoldsNear(hand.TileCounts, t)) continue;
    // The counts with t added for the test, without a copy.
    hand.TileCounts[t] += 1;
    if (SplitHand(hand.TileCounts, pairKind, hand.MeldCount, work)) hand.WaitFlags[t - 1] = 1;
    hand.TileCounts[t] -= 1;
  }
}

}  // namespace

void FindPairWaits(HandState& hand) {
  FlagWaits(hand, 1);
}

void FindMeldWaits(HandState& hand) {
  FlagWaits(hand, 2);
}

void FindWaits(HandState& hand) {
  if (hand.PairKind == 1) {
    FindPairWaits(hand);
  } else {
    FindMeldWaits(hand);
  }
}
