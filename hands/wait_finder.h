// The wait finder: which of the nine numbers complete the problem hand in HandTiles 0..N-1.
// Results go to WaitFlags (t at t-1); TileCounts 1..9 keep the hand's counts (t at t);
// WorkCounts 1..9 are the meld splitter's working counts and position 0 is never written.
#pragma once

#include "hands/hand_state.h"

// Chooses the variant by PairKind.
void FindWaits(HandState& hand);
// PairKind 1: the completed hand is one pair and MeldCount melds.
void FindPairWaits(HandState& hand);
// PairKind 2: the completed hand is MeldCount melds only.
void FindMeldWaits(HandState& hand);
