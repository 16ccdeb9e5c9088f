// Places on the problem screen that the tile drawing, the training run, the icon and the tests
// share: where the tiles of the hand stand, the rows of text on and under them, and the answer
// row.
#pragma once

#include <array>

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

// Answer mode: the legend of the digit keys under the right-hand legends on row 16, ending with
// them at column 77; the guess on row 18 after its label, which the verdict replaces once the
// guess is judged; a mark under each judged number on row 19 and the hint note above the
// verdict on row 17. The run's tally stands at the top right, on row 7.
inline constexpr int kDigitLegendRow = 16;
inline constexpr int kLegendEndColumn = 77;
inline constexpr int kGuessRow = 18;
inline constexpr int kGuessLabelColumn = 44;
inline constexpr int kGuessMarkRow = 19;
inline constexpr int kHintNoteRow = 17;
inline constexpr int kTallyRow = 7;
// Number t (1..9) of the guess and its mark stand from this column, each in columns of its own.
constexpr int GuessColumn(int t) {
  return 49 + 3 * t;
}

// A key cap's box (x1, y1)-(x2, y2), as DrawKeyCap takes it.
struct KeyCapBox {
  int x1, y1, x2, y2;
};
// The key caps of the problem screen's legends: on the left beside rows 10, 12 and 14 (next,
// menu, hint) and beside row 16 the HOME cap of an unsorted hand; on the right beside rows 10,
// 12 and 14 (timer on, timer off, replay).
inline constexpr std::array<KeyCapBox, 3> kProblemLeftCaps = {
    {{12, 140, 49, 160}, {12, 172, 49, 192}, {12, 204, 49, 224}}};
inline constexpr KeyCapBox kProblemSortCap = {12, 236, 49, 256};
inline constexpr std::array<KeyCapBox, 3> kProblemRightCaps = {
    {{564, 140, 619, 160}, {564, 172, 619, 192}, {584, 204, 619, 224}}};
// The key caps of the menu's legend: on the left start, help and quit beside rows 17, 19 and 21;
// on the right the choosing keys, the cap of the down arrow two pixels lower than its
// neighbours.
inline constexpr std::array<KeyCapBox, 3> kMenuLeftCaps = {
    {{44, 252, 81, 272}, {44, 284, 81, 304}, {44, 316, 81, 336}}};
inline constexpr std::array<KeyCapBox, 4> kMenuRightCaps = {
    {{332, 252, 354, 272}, {332, 284, 354, 304}, {364, 284, 386, 304}, {332, 318, 354, 338}}};

// The floor of a run whose problems have many waits: centred above the large arrow.
inline constexpr int kFloorNoticeRow = 7;
inline constexpr int kFloorNoticeCentre = 41;
