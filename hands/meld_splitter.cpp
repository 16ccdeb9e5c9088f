#include "hands/meld_splitter.h"

namespace {

// The sweeps, calling took(meld) for each meld taken. Splitting records nothing until it has
// found the pair, so its loops run with a no-op `took`.
template <typename Took>
int Sweep(std::span<int, 10> w, Took took) {
  int melds = 0;
  bool tookAny = true;
  while (tookAny) {
    tookAny = false;
    // The lowest number of a stretch gives up a triplet first when it holds three or more.
    for (int p = 1; p <= 9; ++p) {
      if (w[p - 1] == 0 && w[p] >= 3) {
        w[p] -= 3;
        ++melds;
        took(Meld{p, false});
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
        took(Meld{p, true});
        tookAny = true;
      }
    }
  }
  return melds;
}

// Work 1..9 = counts less the pair q (none for 0), when the hand holds it; false when not.
bool LoadWithout(std::span<const int, 10> counts, int q, std::span<int, 10> work) {
  // Position 0 stays the empty number below 1.
  for (int p = 1; p <= 9; ++p) work[p] = counts[p];
  if (q == 0) return true;
  if (work[q] < 2) return false;
  work[q] -= 2;
  return true;
}

// Whether melds use up the counts less the pair q (none for 0), which the hand holds. The runs
// that start at a number are as many, mod 3, as its tiles less those of the runs from the two
// numbers below, since three runs from one number hold what three triplets hold; 8 and 9 start
// none. This decides what Sweep's passes decide for a hand of just the tiles of its melds, in one
// pass over the numbers and without working counts.
bool MeldsUseUp(std::span<const int, 10> counts, int q) {
  int fromBelow = 0;     // runs started one number below
  int fromTwoBelow = 0;  // runs started two numbers below
  for (int p = 1; p <= 9; ++p) {
    const int left = counts[p] - (p == q ? 2 : 0) - fromBelow - fromTwoBelow;
    if (left < 0) return false;
    const int runs = left % 3;
    if (runs > 0 && p >= 8) return false;
    fromTwoBelow = fromBelow;
    fromBelow = runs;
  }
  return true;
}

// The first pair number, from 1 up, whose pair leaves melds that use up the hand; 0 for none.
// Melds hold numbers of sum 0 mod 3 (3t for a triplet, 3t + 3 for a run), so the pair q has
// 2q = the hand's sum mod 3, which leaves one number in three to try.
int FirstPairOfExactHand(std::span<const int, 10> counts) {
  int sum = 0;
  for (int t = 1; t <= 9; ++t) sum += t * counts[t];
  const int residue = (2 * sum) % 3;  // q = 2 * 2q mod 3
  for (int q = residue == 0 ? 3 : residue; q <= 9; q += 3) {
    if (counts[q] >= 2 && MeldsUseUp(counts, q)) return q;
  }
  return 0;
}

// The split for the pair q (0 for none), which the hand holds, taken again on a copy.
void KeepSplit(std::span<const int, 10> counts, int q, HandSplit& split) {
  std::array<int, 10> again{};
  LoadWithout(counts, q, again);
  split.pair = q;
  split.melds.clear();
  ExtractMelds(again, &split.melds);
}

}  // namespace

int ExtractMelds(std::span<int, 10> counts, std::vector<Meld>* taken) {
  if (taken == nullptr) return Sweep(counts, [](const Meld&) {});
  return Sweep(counts, [taken](const Meld& meld) { taken->push_back(meld); });
}

bool SplitHand(std::span<const int, 10> counts, int pairKind, int meldCount,
               std::span<int, 10> work, HandSplit* split) {
  int tiles = 0;
  for (int t = 1; t <= 9; ++t) tiles += counts[t];
  // A hand of just the tiles of its shape splits exactly when melds use it up (the sweeps split
  // every hand that splits), which MeldsUseUp decides quicker; the pair is the first from 1 up,
  // as below.
  if (tiles == 3 * meldCount + (pairKind == 1 ? 2 : 0)) {
    const int q = pairKind == 1 ? FirstPairOfExactHand(counts) : 0;
    if (pairKind == 1 ? q == 0 : !MeldsUseUp(counts, 0)) return false;
    if (split != nullptr) KeepSplit(counts, q, *split);
    return true;
  }
  const int firstPair = pairKind == 1 ? 1 : 0;
  const int lastPair = pairKind == 1 ? 9 : 0;
  for (int q = firstPair; q <= lastPair; ++q) {
    const int melds = LoadWithout(counts, q, work) ? Sweep(work, [](const Meld&) {}) : 0;
    if (melds != meldCount) continue;
    // The same sweeps again on a copy, this time keeping the melds.
    if (split != nullptr) KeepSplit(counts, q, *split);
    return true;
  }
  return false;
}

std::optional<HandSplit> SplitOf(const std::array<int, 10>& counts, int pairKind, int meldCount) {
  std::array<int, 10> work{};
  HandSplit split;
  if (!SplitHand(counts, pairKind, meldCount, work, &split)) return std::nullopt;
  return split;
}
