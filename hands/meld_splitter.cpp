#include "hands/meld_splitter.h"

namespace {

// The sweeps, calling took(meld) for each meld taken. The wait finder's calls record nothing,
// and with a no-op `took` their loops stay as tight as without one.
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
    int melds = 0;
    // Position 0 stays the empty number below 1.
    for (int p = 1; p <= 9; ++p) work[p] = counts[p];
    if (split != nullptr) split->melds.clear();
    if (q == 0 || work[q] >= 2) {
      if (q != 0) work[q] -= 2;
      melds = ExtractMelds(work, split != nullptr ? &split->melds : nullptr);
    }
    if (melds == meldCount) {
      if (split != nullptr) split->pair = q;
      return true;
    }
  }
  return false;
}

std::optional<HandSplit> SplitOf(const std::array<int, 10>& counts, int pairKind, int meldCount) {
  std::array<int, 10> work{};
  HandSplit split;
  if (!SplitHand(counts, pairKind, meldCount, work, &split)) return std::nullopt;
  return split;
}
