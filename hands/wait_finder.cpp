#include "hands/wait_finder.h"

namespace {

// Clears the results and counts the problem hand into TileCounts (t at t).
void CountHand(HandState& hand) {
  for (int i = 0; i <= 8; ++i) hand.WaitFlags[i] = 0;
  for (int t = 1; t <= 9; ++t) hand.TileCounts[t] = 0;
  for (int i = 0; i < hand.TileCount; ++i) hand.TileCounts[hand.HandTiles[i]] += 1;
}

// WorkCounts = the hand plus one tile t.
void LoadWorkCounts(HandState& hand, int t) {
  for (int p = 1; p <= 9; ++p) hand.WorkCounts[p] = hand.TileCounts[p];
  hand.WorkCounts[t] += 1;
}

}  // namespace

void ExtractMelds(HandState& hand, int& melds) {
  auto& w = hand.WorkCounts;
  bool tookAny = true;
  while (tookAny) {
    tookAny = false;
    // The lowest number of a stretch gives up a triplet first when it holds three or more.
    for (int p = 1; p <= 9; ++p) {
      if (w[p - 1] == 0 && w[p] >= 3) {
        w[p] -= 3;
        ++melds;
        tookAny = true;
      }
    }
    // With one or two tiles it can only start runs.
    for (int p = 1; p <= 7; ++p) {
      if (w[p - 1] == 0 && (w[p] == 1 || w[p] == 2) && w[p + 1] >= 1 && w[p + 2] >= 1) {
        w[p] -= 1;
        w[p + 1] -= 1;
        w[p + 2] -= 1;
        ++melds;
        tookAny = true;
      }
    }
  }
}

void FindPairWaits(HandState& hand) {
  CountHand(hand);
  for (int t = 1; t <= 9; ++t) {
    if (hand.TileCounts[t] >= 4) continue;  // all four copies are already in the hand
    for (int q = 1; q <= 9; ++q) {
      int melds = 0;
      LoadWorkCounts(hand, t);
      if (hand.WorkCounts[q] >= 2) {
        hand.WorkCounts[q] -= 2;
        ExtractMelds(hand, melds);
      }
      if (melds == hand.MeldCount) {
        hand.WaitFlags[t - 1] = 1;
        break;
      }
    }
  }
}

void FindMeldWaits(HandState& hand) {
  CountHand(hand);
  for (int t = 1; t <= 9; ++t) {
    if (hand.TileCounts[t] >= 4) continue;
    int melds = 0;
    LoadWorkCounts(hand, t);
    ExtractMelds(hand, melds);
    if (melds == hand.MeldCount) hand.WaitFlags[t - 1] = 1;
  }
}

void FindWaits(HandState& hand) {
  if (hand.PairKind == 1) {
    FindPairWaits(hand);
  } else {
    FindMeldWaits(hand);
  }
}
