#include "hands/generators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "machine/console.h"

namespace {

void Reseed() {
  SeedRandom(ClockSeconds());
}

// pick(k): a whole number 0..k-1 from one random value. The product is exact in double
// precision, so r just below 1 never rounds up to k.
int Pick(int k) {
  return static_cast<int>(std::floor(static_cast<double>(NextRandom()) * k));
}

// draw(k): a whole number 1..k from one random value.
int Draw(int k) {
  return Pick(k) + 1;
}

void WriteRun(HandState& hand, int at, int start) {
  hand.HandTiles[at] = start;
  hand.HandTiles[at + 1] = start + 1;
  hand.HandTiles[at + 2] = start + 2;
}

void WriteTriplet(HandState& hand, int at, int number) {
  hand.HandTiles[at] = number;
  hand.HandTiles[at + 1] = number;
  hand.HandTiles[at + 2] = number;
}

// Counts HandTiles 0..last into TileCounts (t at t-1); true when some number exceeds four.
bool OverFourCopies(HandState& hand, int last) {
  for (int i = 0; i <= 8; ++i) hand.TileCounts[i] = 0;
  for (int i = 0; i <= last; ++i) hand.TileCounts[hand.HandTiles[i] - 1] += 1;
  for (int i = 0; i <= 8; ++i) {
    if (hand.TileCounts[i] > 4) return true;
  }
  return false;
}

// A later meld at positions at..at+2: its kind is drawn once, its start or number again until
// the hand so far (0..at+2) holds no number more than four times.
void AddCheckedMeld(HandState& hand, int at) {
  const int kind = Draw(2);
  do {
    if (kind == 1) {
      WriteRun(hand, at, Draw(7));
    } else {
      WriteTriplet(hand, at, Draw(9));
    }
  } while (OverFourCopies(hand, at + 2));
}

// A meld with no check: a run or a triplet with equal chances.
void AddFreeMeld(HandState& hand, int at) {
  if (Draw(2) == 1) {
    WriteRun(hand, at, Draw(7));
  } else {
    WriteTriplet(hand, at, Draw(9));
  }
}

bool SameAsPrevious(const HandState& hand) {
  return std::equal(hand.HandTiles.begin(), hand.HandTiles.begin() + hand.TileCount,
                    hand.PreviousHand.begin());
}

}  // namespace

void TakeOutTile(HandState& hand, int k) {
  for (int i = k; i <= hand.TileCount; ++i) hand.HandTiles[i] = hand.HandTiles[i + 1];
}

void SortTiles(std::span<int> array, int last) {
  for (int i = 0; i <= last - 1; ++i) {
    for (int j = i + 1; j <= last; ++j) {
      if (array[i] >= array[j]) std::swap(array[i], array[j]);
    }
  }
}

void GeneratePairHand(HandState& hand) {
  const int n = hand.TileCount;
  Reseed();
  const int pair = Draw(9);
  hand.HandTiles[0] = pair;
  hand.HandTiles[1] = pair;

  // First meld: a triplet never of the pair's number.
  if (Draw(2) == 1) {
    WriteRun(hand, 2, Draw(7));
  } else {
    do {
      WriteTriplet(hand, 2, Draw(9));
    } while (hand.HandTiles[2] == pair);
  }

  // Second meld: a triplet neither of the pair's number nor of the first meld's triplet.
  if (n >= 7) {
    if (Draw(2) == 1) {
      WriteRun(hand, 5, Draw(7));
    } else {
      int x = 0;
      do {
        x = Draw(9);
        WriteTriplet(hand, 5, x);
      } while (x == pair || (x == hand.HandTiles[2] && hand.HandTiles[2] == hand.HandTiles[3]));
    }
  }
  if (n >= 10) AddCheckedMeld(hand, 8);
  if (n >= 13) AddCheckedMeld(hand, 11);
}

void GenerateMeldHand(HandState& hand) {
  const int n = hand.TileCount;
  Reseed();
  WriteRun(hand, 0, Draw(7));
  AddFreeMeld(hand, 3);
  if (n >= 8) AddCheckedMeld(hand, 6);
  if (n >= 11) AddCheckedMeld(hand, 9);
  Reseed();
  // The tile taken out is one of the first run's, so the hand stays ready on that run.
  TakeOutTile(hand, Pick(3));
  SortTiles(std::span<int>(hand.HandTiles), n - 1);
}

void GenerateProblem(HandState& hand) {
  do {
    if (hand.PairKind == 1) {
      GeneratePairHand(hand);
      SortTiles(std::span<int>(hand.HandTiles), hand.TileCount);
      TakeOutTile(hand, Pick(hand.TileCount + 1));
    } else {
      GenerateMeldHand(hand);
    }
  } while (SameAsPrevious(hand));
  if (hand.SortChoice == 1) ShuffleHand(hand);
}

void ShuffleHand(HandState& hand) {
  const int n = hand.TileCount;
  Reseed();
  for (int i = 0; i < n; ++i) hand.ShuffleOrder[i] = 0;
  const auto order = hand.ShuffleOrder.begin();
  for (int i = 0; i < n; ++i) {
    // Draws again until the number is not yet in the order.
    int v = 0;
    do {
      v = Draw(n);
    } while (std::find(order, order + i, v) != order + i);
    order[i] = v;
  }
  for (int i = 0; i < n; ++i) hand.ShuffledHand[i] = hand.HandTiles[hand.ShuffleOrder[i] - 1];
}

void FillShownHand(HandState& hand) {
  for (int i = 0; i < hand.TileCount; ++i) {
    hand.ShownHand[i] = hand.SortChoice == 0 ? hand.HandTiles[i] : hand.ShuffledHand[i];
  }
}

void GenerateProblemFrom(HandState& hand, std::span<const ProblemHand> hands) {
  const int n = hand.TileCount;
  ProblemHand previous{};
  std::copy_n(hand.PreviousHand.begin(), n, previous.begin());
  // The previous problem is left out of the pick when it is one of several.
  const auto found = std::lower_bound(hands.begin(), hands.end(), previous);
  const bool leaveOut = hands.size() > 1 && found != hands.end() && *found == previous;
  Reseed();
  auto k = static_cast<std::size_t>(Pick(static_cast<int>(hands.size()) - (leaveOut ? 1 : 0)));
  if (leaveOut && k >= static_cast<std::size_t>(found - hands.begin())) ++k;
  std::copy_n(hands[k].begin(), n, hand.HandTiles.begin());
  if (hand.SortChoice == 1) ShuffleHand(hand);
}
