// The splitting of a one-suit hand into melds, or into one pair and melds. Greedy sweeps from
// low numbers to high take the melds out; they split a hand whenever any split exists. The wait
// finder, the wait tool's explanations and the tests all split hands here.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

// Three tiles of `number`, or a run of three numbers from `number` up.
struct Meld {
  int number;
  bool run;
  bool operator==(const Meld&) const = default;
};

// Takes melds out of counts (number t at position t, 1..9) greedily from low numbers to high,
// in sweeps of a triplet pass and a run pass, until a sweep takes nothing. Position 0 is read as
// the empty number below 1 and must hold 0. Returns how many melds it took and appends them to
// `taken`, when given, in the order taken. What stays in counts does not split.
int ExtractMelds(std::span<int, 10> counts, std::vector<Meld>* taken = nullptr);

// A split of a complete hand: the number of its pair (0 for none) and its melds in the order
// ExtractMelds took them.
struct HandSplit {
  int pair = 0;
  std::vector<Meld> melds;
};

// Whether the hand of these counts (1..9) is meldCount melds after one pair (pairKind 1) or
// meldCount melds alone (pairKind 2). For each pair number from 1 up, work 1..9 becomes the
// counts less that pair and ExtractMelds takes melds out of it; the first pair that leaves
// meldCount melds gives the split, written to `split` when given. work[0] must hold 0 and is
// neither written nor copied from counts.
// A hand of just the tiles of its melds (and pair) is decided without the sweeps or the work, by
// the one pass that tells whether melds use up counts, tried only for the pair numbers that the
// counts' sum mod 3 allows; the split is then the sweeps' for the pair found, as above.
bool SplitHand(std::span<const int, 10> counts, int pairKind, int meldCount,
               std::span<int, 10> work, HandSplit* split = nullptr);

// The split SplitHand finds, on working counts of its own; nullopt when the hand does not split.
std::optional<HandSplit> SplitOf(const std::array<int, 10>& counts, int pairKind, int meldCount);
