// Tile pictures and the texts that stand on tiles: the numerals of the shown hand, the suit row
// and the winning numbers of the answer row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screens/texts.h"

enum class TileStyle { PlainStyle, ColourStyle };

// What the tile faces show of their number: its kanji numeral, or its digit (--digits).
enum class TileFace { kKanji, kDigits };
constexpr TileFace TileFaceOf(bool digits) {
  return digits ? TileFace::kDigits : TileFace::kKanji;
}

// ColourStyle exactly for "-C" (the command tail is already upper-cased and trimmed on the left).
TileStyle TileStyleOf(std::string_view commandTail);
// The style of this run of the program: TileStyleOf(CommandTail()).
TileStyle CurrentTileStyle();

// Colours of the texts on tile faces: the hand's numerals and the menu's banner letters, and the
// suit 萬 below them.
int FaceTextColour(TileStyle style);
int SuitColour(TileStyle style);

// The size of a tile picture.
inline constexpr int kTileWidth = 38;
inline constexpr int kTileHeight = 44;

// One upright tile of kTileWidth x kTileHeight pixels whose face has its top-left corner at
// (x, y).
void DrawTilePicture(int x, int y, TileStyle style);

// 萬 under each of the first tileCount tiles of the problem screen (row 22).
void DrawSuitRow(int tileCount, TileStyle style);

// The numerals of the shown hand on the problem screen's tile faces (row 21), as `face` has them;
// a 0 shows blank.
void DrawHandNumerals(const std::array<int, 14>& shownHand, int tileCount,
                      TileFace face = TileFace::kKanji);

// The winning numbers followed by the suit on the answer row (row 19 from column 6), in the
// words of `texts`.
void DrawWinningTiles(const ScreenTexts& texts, const std::array<int, 10>& waitFlags);

// The two-column text of a tile number: 一 … 九, two blanks for 0 (and anything out of range).
const std::string& NumeralText(int tileNumber);
// The same as `face` has it: 一 … 九, or the full-width digits １ … ９.
const std::string& FaceText(int tileNumber, TileFace face);
