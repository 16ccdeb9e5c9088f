/*
 * Checks a digit string tile by tile while filling a scratch hand, then runs the wait finder on
 * that hand and accepts the text only when some number completes it.
 */
#include "hands/ready_hand.h"

#include <array>
#include <cstddef>

#include "hands/hand_modes.h"
#include "hands/hand_state.h"
#include "hands/wait_finder.h"

std::optional<ReadyHand> ReadReadyHand(std::string_view digits, int tileCount) {
  const std::optional<HandMode> mode = HandModeOf(tileCount);
  if (!mode || static_cast<int>(digits.size()) != tileCount) return std::nullopt;
  HandState scratch{};
  scratch.TileCount = tileCount;
  scratch.PairKind = mode->PairKind;
  scratch.MeldCount = mode->MeldCount;
  std::array<int, 10> counts{};
  // Zero-filled, so positions from tileCount on hold 0 as ProblemHand requires.
  ReadyHand ready{};
  for (int i = 0; i < tileCount; ++i) {
    const int t = digits[static_cast<std::size_t>(i)] - '0';
    // The range test has to come first, since t then indexes counts.
    if (t < 1 || t > 9 || ++counts[static_cast<std::size_t>(t)] > 4) return std::nullopt;
    if (i > 0 && t < ready.hand[static_cast<std::size_t>(i - 1)]) return std::nullopt;
    ready.hand[static_cast<std::size_t>(i)] = t;
    scratch.HandTiles[static_cast<std::size_t>(i)] = t;
  }
  FindWaits(scratch);
  for (int t = 1; t <= 9; ++t) {
    if (scratch.WaitFlags[static_cast<std::size_t>(t - 1)] != 0) {
      ready.waits += static_cast<char>('0' + t);
    }
  }
  if (ready.waits.empty()) return std::nullopt;
  return ready;
}
