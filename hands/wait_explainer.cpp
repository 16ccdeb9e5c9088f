/*
 * Adds the winning tile to the hand's counts, has the meld splitter split the result and sorts the
 * melds for display. Each group holding the winning tile is then judged by what it was without
 * that tile. The chosen group is an index into the sorted split, so sorting must come before
 * grouping.
 */
#include "hands/wait_explainer.h"

#include <algorithm>
#include <numeric>

#include "hands/hand_modes.h"

namespace {

// The shape a group was before `wait` came into it, or nullopt when the group lacks that number.
std::optional<BasicWait> ShapeBefore(const std::vector<int>& group, int wait) {
  if (std::find(group.begin(), group.end(), wait) == group.end()) return std::nullopt;
  if (group.size() == 2) return BasicWait::kPairWait;
  // No run starts with two equal numbers, so this group is a triplet.
  if (group[0] == group[1]) return BasicWait::kDoublePair;
  if (wait == group[1]) return BasicWait::kClosed;
  // What stays of a run without an end is two numbers in a row; 12 and 89 are open on one
  // side only.
  const int low = wait == group[0] ? group[1] : group[0];
  // For 123 completed by 3, low is 1: an edge wait; completed by 1, low is 2: two-sided.
  return low == 1 || low == 8 ? BasicWait::kEdge : BasicWait::kTwoSided;
}

// The splitter may take 555 before 123, as its triplet pass runs first; here 123 comes first.
void SortForShow(HandSplit& split) {
  std::sort(split.melds.begin(), split.melds.end(), [](const Meld& a, const Meld& b) {
    return a.number != b.number ? a.number < b.number : !a.run && b.run;
  });
}

}  // namespace

std::vector<std::vector<int>> GroupTiles(const HandSplit& split) {
  std::vector<std::vector<int>> groups;
  if (split.pair != 0) groups.push_back({split.pair, split.pair});
  for (const Meld& meld : split.melds) {
    const int step = meld.run ? 1 : 0;
    groups.push_back({meld.number, meld.number + step, meld.number + 2 * step});
  }
  return groups;
}

std::optional<WaitExplanation> ExplainWait(const std::array<int, 10>& handCounts, int wait) {
  if (wait < 1 || wait > 9 || handCounts[static_cast<std::size_t>(wait)] >= 4) return std::nullopt;
  const int size = std::accumulate(handCounts.begin() + 1, handCounts.end(), 0);
  // The mode is looked up by the size before the winning tile: 4 tiles give a pair and one meld,
  // five tiles once completed.
  const std::optional<HandMode> mode = HandModeOf(size);
  if (!mode) return std::nullopt;
  std::array<int, 10> completed = handCounts;
  completed[0] = 0;
  completed[static_cast<std::size_t>(wait)] += 1;
  std::optional<HandSplit> split = SplitOf(completed, mode->PairKind, mode->MeldCount);
  if (!split) return std::nullopt;
  WaitExplanation explanation{std::move(*split)};
  SortForShow(explanation.split);
  const std::vector<std::vector<int>> groups = GroupTiles(explanation.split);
  std::optional<BasicWait> best;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::optional<BasicWait> shape = ShapeBefore(groups[g], wait);
    // The enum lists the shapes in the order of preference.
    if (shape && (!best || *shape < *best)) {
      best = shape;
      explanation.completedGroup = static_cast<int>(g);
    }
  }
  // The split uses up every tile, the winning one included, so some group has set best.
  explanation.shape = best.value();
  return explanation;
}

std::string_view BasicWaitName(BasicWait shape) {
  switch (shape) {
    case BasicWait::kTwoSided:
      return "two-sided";
    case BasicWait::kClosed:
      return "closed";
    case BasicWait::kEdge:
      return "edge";
    case BasicWait::kPairWait:
      return "pair wait";
    case BasicWait::kDoublePair:
      return "double pair";
  }
  return "";
}
