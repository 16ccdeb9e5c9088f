// Every hand of a size, for the benchmarks and the tests that go through them all.
#pragma once

#include <array>
#include <cstddef>

// How many of each number 1..9 a hand holds, at positions 1..9.
using TileCounts = std::array<int, 10>;

// Calls `visit` with every multiset of `size` tiles with at most four of a number, as counts,
// in the same order every time.
template <typename Visit>
void ForEachHand(int size, Visit visit) {
  TileCounts counts{};
  auto place = [&](auto& self, int t, int left) -> void {
    if (t == 10) {
      if (left == 0) visit(static_cast<const TileCounts&>(counts));
      return;
    }
    for (int c = 0; c <= 4 && c <= left; ++c) {
      counts[t] = c;
      self(self, t + 1, left - c);
    }
    counts[t] = 0;
  };
  place(place, 1, size);
}

// Writes the hand's tiles in ascending order into `tiles`, from its first element on.
template <typename Tiles>
void AscendingTiles(const TileCounts& counts, Tiles& tiles) {
  std::size_t at = 0;
  for (int t = 1; t <= 9; ++t) {
    for (int k = 0; k < counts[t]; ++k) tiles[at++] = t;
  }
}
