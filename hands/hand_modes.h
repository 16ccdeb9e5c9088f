// The tile counts a problem hand can have and the shape of its completed hand (the hand plus
// the winning tile) for each: one pair and melds, or melds only.
#pragma once

#include <array>
#include <optional>

struct HandMode {
  int TileCount;  // N
  int PairKind;   // 1 pair and melds, 2 melds only
  int MeldCount;  // melds of the completed hand
};

// In the menu's order of the tile counts.
inline constexpr std::array<HandMode, 7> kHandModes{{
    {4, 1, 1},
    {5, 2, 2},
    {7, 1, 2},
    {8, 2, 3},
    {10, 1, 3},
    {11, 2, 4},
    {13, 1, 4},
}};

// The mode of a tile count; nullopt for a count that no problem has.
constexpr std::optional<HandMode> HandModeOf(int tileCount) {
  for (const HandMode& mode : kHandModes) {
    if (mode.TileCount == tileCount) return mode;
  }
  return std::nullopt;
}
