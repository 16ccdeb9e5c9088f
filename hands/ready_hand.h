// A ready hand read back from text, as the history and the tools hold hands: the digits of its
// ascending tiles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hands/generators.h"

// A ready hand: the tiles, and its waits as ascending digits.
struct ReadyHand {
  ProblemHand hand;
  std::string waits;
};
// The hand of `tileCount` that `digits` write, when they write the ascending tiles of a ready
// hand of that size (as the history may hold anything, a hand is checked before it is used).
std::optional<ReadyHand> ReadReadyHand(std::string_view digits, int tileCount);
