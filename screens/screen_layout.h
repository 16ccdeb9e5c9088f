// Places on the problem screen that the tile drawing, the training run, the icon and the tests
// share: where the tiles of the hand stand, the rows of text on and under them, and the answer
// row.
#pragma once

// Tile i (0..12) of the hand has the top-left corner of its face at (ProblemTileX(i),
// kProblemTileY).
inline constexpr int kProblemTileY = 316;
constexpr int ProblemTileX(int i) {
  return 6 + 48 * i;
}

// The numerals of the shown hand stand on the tile faces (kNumeralRow), the suit 萬 under them
// (kSuitRow); those of tile i from column TileTextColumn(i).
inline constexpr int kNumeralRow = 21;
inline constexpr int kSuitRow = 22;
constexpr int TileTextColumn(int i) {
  return 3 + 6 * i;
}

// The answer row: the hint and the winning numbers from kAnswerColumn, the replay mark before
// them.
inline constexpr int kAnswerRow = 19;
inline constexpr int kAnswerColumn = 6;
inline constexpr int kReplayMarkColumn = 2;
// The blank that clears the answer before the next problem.
inline constexpr int kAnswerBlankWidth = 41;
// The widest answer (all nine numbers, 萬 and its trailing blanks) ends at this column.
inline constexpr int kAnswerRowEnd = 49;
