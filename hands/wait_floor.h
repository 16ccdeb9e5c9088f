// Problem hands with many waits, for runs in which every problem has at least a given number of
// waits: every problem hand that the generators can make for a tile count, with its waits, so
// that a problem meeting the floor is drawn in one step instead of being hunted for.
#pragma once

#include <vector>

#include "hands/generators.h"
#include "hands/hand_modes.h"

struct WaitFloorTable {
  int MostWaits = 0;               // the most waits a problem hand of the size has
  int Floor = 0;                   // the floor in force: the one asked for, at most MostWaits
  std::vector<ProblemHand> Hands;  // those with at least Floor waits, ascending, each once
};

// The problem hands of the mode with at least `minWaits` waits (fewer when the size cannot have
// so many). Hands of a pair and melds are every ready hand of the size; hands of melds alone are
// those whose tile taken out can be one of a run, as GenerateMeldHand takes it.
WaitFloorTable MakeWaitFloorTable(const HandMode& mode, int minWaits);
