// The hand state shared by the generators, the wait finder, the training run and the drawing.
// One instance, zero-filled once, owned by the program entry for the program's life and lent by
// reference; never cleared as a whole. Tiles are whole numbers 1..9 of the characters suit.
#pragma once

#include <array>
#include <cstdint>

struct HandState {
  std::array<int, 15> HandTiles{};                // complete hand 0..N during generation, then the
                                                  // problem hand 0..N-1 ascending
  std::array<int, 14> ShuffledHand{};             // problem hand in random order (SortChoice 1)
  std::array<int, 14> ShownHand{};                // the hand as drawn, left to right
  std::array<int, 14> PreviousHand{};             // HandTiles of the last finished problem
  std::array<int, 14> PreviousShuffledHand{};     // ShuffledHand of the last finished problem
  std::array<int, 14> ShuffleOrder{};             // permutation of 1..N
  std::array<int, 10> WaitFlags{};                // position t-1 is 1 when t is a wait
  std::array<int, 10> TileCounts{};               // generators: t at t-1; wait finder: t at t
  std::array<int, 11> WorkCounts{};               // wait finder's working counts, t at t; [0] is 0
  std::array<std::int16_t, 1000> ProblemTimes{};  // entries 1..999 (0 unused)

  // Run parameters, set by RunTraining from the mode the menu chose.
  int TileCount = 0;   // N: 4, 5, 7, 8, 10, 11, 13
  int SortChoice = 0;  // 0 sorted, 1 random order
  int PairKind = 0;    // 1 pair and melds, 2 melds only
  int MeldCount = 0;   // 1..4
};
