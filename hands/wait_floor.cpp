#include "hands/wait_floor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

// Counts of the numbers 1..9 at positions 1..9; position 0 stays 0.
using Counts = std::array<int, 10>;

// Each count 0..4 as a base-5 digit, number 1 the lowest.
constexpr int kCodes = 1953125;  // 5^9

int CodeOf(const Counts& counts) {
  int code = 0;
  for (int t = 9; t >= 1; --t) code = code * 5 + counts[t];
  return code;
}

// What is known of the hand of one code: the numbers that complete it (bit t - 1) and whether
// the generators make it.
constexpr std::uint16_t kMadeBit = 1 << 9;
constexpr std::uint16_t kWaitBits = kMadeBit - 1;

// The sixteen melds: triplets of 1..9, then runs from 1..7.
struct MeldShape {
  int number;
  bool run;
};
constexpr std::array<MeldShape, 16> kMelds = [] {
  std::array<MeldShape, 16> melds{};
  for (int i = 0; i < 9; ++i) melds[i] = {i + 1, false};
  for (int i = 0; i < 7; ++i) melds[9 + i] = {i + 1, true};
  return melds;
}();

bool Add(Counts& counts, const MeldShape& meld, int sign) {
  bool fits = true;
  for (int i = 0; i < 3; ++i) {
    int& count = counts[meld.number + (meld.run ? i : 0)];
    count += sign;
    fits = fits && count <= 4;
  }
  return fits;
}

// Every hand of the size, by code, found from the complete hands: a complete hand less one of
// its numbers is a ready hand that this number completes.
class HandsByCode {
 public:
  explicit HandsByCode(const HandMode& mode) : mode_(mode), known_(kCodes, 0) {
    Counts counts{};
    std::array<bool, 10> inRun{};
    AddMelds(0, 0, counts, inRun);
  }

  // The code and the number of waits of each hand the generators make, by ascending code.
  std::vector<std::pair<int, int>> Made() const {
    std::vector<std::pair<int, int>> made;
    for (int code = 0; code < kCodes; ++code) {
      const std::uint16_t known = known_[static_cast<std::size_t>(code)];
      if ((known & kMadeBit) == 0) continue;
      made.emplace_back(code, std::popcount(static_cast<unsigned>(known & kWaitBits)));
    }
    return made;
  }

 private:
  // The complete hand less each of its numbers in turn.
  void Complete(const Counts& complete, const std::array<bool, 10>& inRun) {
    Counts hand = complete;
    for (int t = 1; t <= 9; ++t) {
      if (complete[t] == 0) continue;
      --hand[t];
      std::uint16_t& known = known_[static_cast<std::size_t>(CodeOf(hand))];
      known |= static_cast<std::uint16_t>(1 << (t - 1));
      // Hands of melds alone lose a tile of a run (GenerateMeldHand).
      if (mode_.PairKind == 1 || inRun[t]) known |= kMadeBit;
      ++hand[t];
    }
  }

  // Melds from kMelds[from] on, each choice once whatever its order; at most four of a number.
  void AddMelds(int from, int used, Counts& counts, std::array<bool, 10>& inRun) {
    if (used == mode_.MeldCount) {
      if (mode_.PairKind == 2) {
        Complete(counts, inRun);
        return;
      }
      for (int q = 1; q <= 9; ++q) {
        if (counts[q] + 2 > 4) continue;
        counts[q] += 2;
        Complete(counts, inRun);
        counts[q] -= 2;
      }
      return;
    }
    for (int m = from; m < static_cast<int>(kMelds.size()); ++m) {
      const MeldShape& meld = kMelds[static_cast<std::size_t>(m)];
      if (Add(counts, meld, 1)) {
        std::array<bool, 10> withRun = inRun;
        if (meld.run) {
          for (int i = 0; i < 3; ++i) withRun[meld.number + i] = true;
        }
        AddMelds(m, used + 1, counts, withRun);
      }
      Add(counts, meld, -1);
    }
  }

  HandMode mode_;
  std::vector<std::uint16_t> known_;  // by code
};

ProblemHand TilesOf(int code) {
  ProblemHand tiles{};
  std::size_t at = 0;
  for (int t = 1; t <= 9; ++t, code /= 5) {
    for (int k = 0; k < code % 5; ++k) tiles[at++] = t;
  }
  return tiles;
}

}  // namespace

WaitFloorTable MakeWaitFloorTable(const HandMode& mode, int minWaits) {
  const std::vector<std::pair<int, int>> made = HandsByCode(mode).Made();
  WaitFloorTable table;
  for (const auto& [code, waits] : made) table.MostWaits = std::max(table.MostWaits, waits);
  table.Floor = std::min(minWaits, table.MostWaits);
  for (const auto& [code, waits] : made) {
    if (waits >= table.Floor) table.Hands.push_back(TilesOf(code));
  }
  std::sort(table.Hands.begin(), table.Hands.end());
  return table;
}
