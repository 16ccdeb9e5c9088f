// The hand generators: a random complete hand of the chosen size, one tile taken out of it,
// never the same problem hand twice in a row, and optionally a random order of its tiles.
// Every draw takes one value from the machine's random source, in a fixed order; the random
// source is re-seeded from the clock at fixed steps.
#pragma once

#include <array>
#include <span>

#include "hands/hand_state.h"

// Leaves a new ascending problem hand in HandTiles 0..N-1 that differs from PreviousHand 0..N-1;
// with SortChoice 1 also a random order of it in ShuffledHand.
void GenerateProblem(HandState& hand);
// A complete hand of a pair and (N - 1) / 3 melds in HandTiles 0..N, in generation order.
void GeneratePairHand(HandState& hand);
// A problem hand of (N + 1) / 3 melds less one tile of the first run, ascending in 0..N-1.
void GenerateMeldHand(HandState& hand);
// Exchange sort of array positions 0..last into ascending order.
void SortTiles(std::span<int> array, int last);
// ShuffleOrder becomes a random permutation of 1..N and ShuffledHand the hand in that order.
void ShuffleHand(HandState& hand);
// ShownHand 0..N-1 from HandTiles (SortChoice 0) or ShuffledHand (SortChoice 1).
void FillShownHand(HandState& hand);
// Removes position k of the N + 1 tiles at HandTiles 0..N by shifting the later tiles down.
void TakeOutTile(HandState& hand, int k);

// A problem hand as ascending tiles, positions beyond N holding 0.
using ProblemHand = std::array<int, 13>;
// Like GenerateProblem, but the problem hand is drawn from `hands` (ascending hands of N tiles,
// in ascending order, none twice), each as likely as the others: one re-seed and one pick. It
// differs from PreviousHand unless `hands` holds nothing else; with SortChoice 1 it is shuffled.
void GenerateProblemFrom(HandState& hand, std::span<const ProblemHand> hands);
