// How a wait completes a hand: one split of the completed hand (the meld splitter's), the group
// of that split the winning tile completes, and the basic wait that group was before the tile
// came. The wait tool and the worked solution of answer mode both explain waits here.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "hands/meld_splitter.h"

// The basic waits a group can be completed from.
enum class BasicWait {
  kTwoSided,    // two numbers in a row, open on both ends: 23 waits on 1 and 4
  kClosed,      // two numbers with a gap: 24 waits on 3
  kEdge,        // 12 waiting on 3, or 89 waiting on 7
  kPairWait,    // one tile waiting for its pair
  kDoublePair,  // a pair waiting to become a triplet
};

struct WaitExplanation {
  // The split as shown: the pair first, then the melds from the lowest number up, a triplet
  // before a run from the same number.
  HandSplit split;
  // The group the winning tile completes: 0 for the pair when the split has one, the melds
  // after it in their order.
  int completedGroup = 0;
  BasicWait shape = BasicWait::kTwoSided;
};

// The tile numbers of each group of a split, in the order WaitExplanation counts them.
std::vector<std::vector<int>> GroupTiles(const HandSplit& split);

// How `wait` completes the hand of these counts (number t at t, 1..9; as many tiles as a mode of
// kHandModes has, whose shape the completed hand takes); nullopt when it completes nothing (or
// the hand holds four of it).
//
// The split is SplitOf's for the completed hand. When the winning tile stands in more than one
// group of it, the group is chosen by the shape it was before the tile came, in this order:
// two-sided, closed, edge, double pair, pair wait -- a wait on two numbers of a run says more
// about the hand than a single tile does; among groups of the same shape the first one shown.
std::optional<WaitExplanation> ExplainWait(const std::array<int, 10>& handCounts, int wait);

// The English name of a basic wait: "two-sided", "closed", "edge", "pair wait", "double pair".
std::string_view BasicWaitName(BasicWait shape);
