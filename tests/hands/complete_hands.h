// An exhaustive reference for the wait finder, built the other way round: every complete hand
// is generated from every choice of melds (and pair), instead of splitting a given hand.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "hands/hand_modes.h"
#include "tools/common/every_hand.h"

namespace hands_test {

// Counts of numbers 1..9 at positions 1..9.
using Counts = TileCounts;

// The most waits a problem hand of each size can have.
inline const std::map<int, int> kMostWaits{{4, 3},  {5, 3},  {7, 5}, {8, 3},
                                           {10, 8}, {11, 3}, {13, 9}};

inline int PairKindOf(int size) {
  return HandModeOf(size).value().PairKind;
}
inline int MeldCountOf(int size) {
  return HandModeOf(size).value().MeldCount;
}

// Base-5 code of counts that are each 0..4.
inline int Code(const Counts& counts) {
  int code = 0;
  for (int t = 9; t >= 1; --t) code = code * 5 + counts[t];
  return code;
}

class CompleteHands {
 public:
  CompleteHands() : complete_(1953125, false) {
    // Sixteen melds: triplets of 1..9 and runs from 1..7; combinations with repetition.
    std::array<Counts, 16> melds{};
    for (int x = 1; x <= 9; ++x) melds[x - 1][x] = 3;
    for (int s = 1; s <= 7; ++s) {
      for (int i = 0; i < 3; ++i) melds[8 + s][s + i] = 1;
    }
    Counts counts{};
    AddMelds(melds, 0, 0, counts);
  }

  // Whether these counts (each 0..4) split into melds, with one pair when pairKind is 1.
  bool IsComplete(const Counts& counts, int pairKind, int meldCount) const {
    int total = 0;
    for (int t = 1; t <= 9; ++t) total += counts[t];
    const int expected = 3 * meldCount + (pairKind == 1 ? 2 : 0);
    // The tile total tells the shapes apart: 3m + 2 with a pair, 3m without.
    return total == expected && complete_[Code(counts)];
  }

  // Waits of a hand of these counts: t completes it and the hand holds fewer than four t.
  std::array<int, 9> Waits(const Counts& counts, int pairKind, int meldCount) const {
    std::array<int, 9> waits{};
    for (int t = 1; t <= 9; ++t) {
      if (counts[t] >= 4) continue;
      Counts with = counts;
      with[t] += 1;
      waits[t - 1] = IsComplete(with, pairKind, meldCount) ? 1 : 0;
    }
    return waits;
  }

 private:
  void AddMelds(const std::array<Counts, 16>& melds, int from, int used, Counts& counts) {
    if (used >= 1) {
      Mark(counts);
      for (int q = 1; q <= 9; ++q) {
        if (counts[q] + 2 <= 4) {
          counts[q] += 2;
          Mark(counts);
          counts[q] -= 2;
        }
      }
    }
    if (used == 4) return;
    for (int m = from; m < 16; ++m) {
      bool fits = true;
      for (int t = 1; t <= 9; ++t) fits = fits && counts[t] + melds[m][t] <= 4;
      if (!fits) continue;
      for (int t = 1; t <= 9; ++t) counts[t] += melds[m][t];
      AddMelds(melds, m, used + 1, counts);
      for (int t = 1; t <= 9; ++t) counts[t] -= melds[m][t];
    }
  }

  void Mark(const Counts& counts) { complete_[Code(counts)] = true; }

  std::vector<bool> complete_;
};

// Every multiset of size tiles with at most four of a number, as counts.
using ::ForEachHand;

inline std::string Written(const Counts& counts) {
  std::string text;
  for (int t = 1; t <= 9; ++t)
    text.append(static_cast<std::size_t>(counts[t]), static_cast<char>('0' + t));
  return text;
}

}  // namespace hands_test
