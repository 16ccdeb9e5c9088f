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

}  // namespace

int ExtractMelds(std::span<int, 10> counts, std::vector<Meld>* taken) {
  if (taken == nullptr) return Sweep(counts, [](const Meld&) {});
  return Sweep(counts, [taken](const Meld& meld) { taken->push_back(meld); });
}

bool SplitHand(std::span<const int, 10> counts, int pairKind, int meldCount,
               std::span<int, 10> work, HandSplit* split) {
  const int firstPair = pairKind == 1 ? 1 : 0;
  const int lastPair = pairKind == 1 ? 9 : 0;
  for (int q = firstPair; q <= lastPair; ++q) {
    const int melds = LoadWithout(counts, q, work) ? Sweep(work, [](const Meld&) {}) : 0;
    if (melds != meldCount) continue;
    if (split != nullptr) {
      // The same sweeps again on a copy, this time keeping the melds.
      std::array<int, 10> again{};
      LoadWithout(counts, q, again);
      split->pair = q;
      split->melds.clear();
      ExtractMelds(again, &split->melds);
    }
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
