/*
 * Draws tiles as pixel pictures and writes the texts that stand on and below them. A style read
 * from the command tail picks both the picture and the text colours. Lookups turn a tile number
 * into a two-column Shift-JIS string, which the hand row joins at a fixed pitch. The winning
 * numbers take their words from the given screen texts and set no colour.
 */
#include "screens/tiles.h"

#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/screen_layout.h"
#include "screens/texts.h"

namespace {

constexpr int kTextSlots = 13;

// A black face whose right and bottom edges are broken by highlight gaps; a white thickness
// with a black notch. The fill blacks out whatever lay behind the face (the band).
void DrawPlainTile(int x, int y) {
  DrawLine(x, y + 1, x, y + 40, kWhite);
  DrawLine(x + 1, y, x + 34, y, kWhite);
  DrawLine(x + 34, y + 15, x + 34, y + 38, kWhite);
  DrawLine(x + 34, y + 11, x + 34, y + 12, kWhite);
  DrawLine(x + 15, y + 40, x + 32, y + 40, kWhite);
  SetPixel(x + 33, y + 39, kWhite);
  SetPixel(x + 1, y + 41, kWhite);
  SetPixel(x + 35, y + 41, kWhite);
  DrawLine(x + 2, y + 42, x + 36, y + 42, kWhite);
  DrawLine(x + 4, y + 43, x + 36, y + 43, kWhite);
  SetPixel(x + 35, y + 1, kWhite);
  DrawLine(x + 36, y + 2, x + 36, y + 41, kWhite);
  DrawLine(x + 36, y + 17, x + 36, y + 26, kBlack);
  DrawLine(x + 37, y + 4, x + 37, y + 42, kWhite);
  // The fill stops at white, so the outline has to be drawn first. It runs out through the gaps in
  // the right and bottom edges and is held by the thickness lines, beside the black notch by the
  // one at x + 37.
  FillArea(x + 3, y + 14, kBlack, kWhite);
}

// A closed white face with black shading where the plain face has its gaps; a blue thickness
// with a white notch.
void DrawColourTile(int x, int y) {
  DrawLine(x, y + 1, x, y + 40, kWhite);
  DrawLine(x + 1, y, x + 34, y, kWhite);
  DrawLine(x + 35, y + 1, x + 35, y + 40, kWhite);
  DrawLine(x + 1, y + 41, x + 34, y + 41, kWhite);
  // Filled before the shading is drawn, because the fill would paint over black pixels inside its
  // white border.
  FillArea(x + 3, y + 14, kWhite, kWhite);
  DrawLine(x + 34, y + 15, x + 34, y + 38, kBlack);
  DrawLine(x + 34, y + 11, x + 34, y + 12, kBlack);
  DrawLine(x + 15, y + 40, x + 32, y + 40, kBlack);
  SetPixel(x + 33, y + 39, kBlack);
  SetPixel(x + 35, y + 41, kBlue);
  DrawLine(x + 2, y + 42, x + 36, y + 42, kBlue);
  DrawLine(x + 4, y + 43, x + 36, y + 43, kBlue);
  DrawLine(x + 36, y + 2, x + 36, y + 41, kBlue);
  DrawLine(x + 36, y + 17, x + 36, y + 26, kWhite);
  DrawLine(x + 37, y + 4, x + 37, y + 42, kBlue);
}

}  // namespace

// The match is exact: "-C" followed by anything more gives PlainStyle.
TileStyle TileStyleOf(std::string_view commandTail) {
  return commandTail == "-C" ? TileStyle::ColourStyle : TileStyle::PlainStyle;
}

TileStyle CurrentTileStyle() {
  return TileStyleOf(CommandTail());
}

int FaceTextColour(TileStyle style) {
  return style == TileStyle::ColourStyle ? kBlack : kWhite;
}

int SuitColour(TileStyle style) {
  return style == TileStyle::ColourStyle ? kRed : kWhite;
}

const std::string& NumeralText(int tileNumber) {
  static const std::array<std::string, 10> kNumerals = {
      std::string("  "), Sjis("一"), Sjis("二"), Sjis("三"), Sjis("四"),
      Sjis("五"),        Sjis("六"), Sjis("七"), Sjis("八"), Sjis("九")};
  if (tileNumber < 1 || tileNumber > 9) return kNumerals[0];
  return kNumerals[static_cast<std::size_t>(tileNumber)];
}

const std::string& FaceText(int tileNumber, TileFace face) {
  static const std::array<std::string, 10> kDigits = {
      std::string("  "), Sjis("１"), Sjis("２"), Sjis("３"), Sjis("４"),
      Sjis("５"),        Sjis("６"), Sjis("７"), Sjis("８"), Sjis("９")};
  // Numbers outside 1 to 9 go to NumeralText too, which answers them with two blanks.
  if (face == TileFace::kKanji || tileNumber < 1 || tileNumber > 9) return NumeralText(tileNumber);
  return kDigits[static_cast<std::size_t>(tileNumber)];
}

void DrawTilePicture(int x, int y, TileStyle style) {
  if (style == TileStyle::ColourStyle) {
    DrawColourTile(x, y);
  } else {
    DrawPlainTile(x, y);
  }
}

void DrawSuitRow(int tileCount, TileStyle style) {
  // Six columns, 萬 and two full-width blanks, the same pitch as a numeral and its four-blank
  // separator.
  static const std::string kSuitSlot = Sjis("萬　　");
  SetTextColour(SuitColour(style));
  MoveCursor(kSuitRow, TileTextColumn(0));
  for (int i = 0; i < tileCount; ++i) PrintText(kSuitSlot, false);
}

void DrawHandNumerals(const std::array<int, 14>& shownHand, int tileCount, TileFace face) {
  std::array<std::string, kTextSlots> slots{};
  // shownHand has 14 entries but the row only 13 slots, so a larger tileCount is cut off here.
  for (int i = 0; i < tileCount && i < kTextSlots; ++i) {
    slots[static_cast<std::size_t>(i)] = FaceText(shownHand[static_cast<std::size_t>(i)], face);
  }
  // Every separator is written, so the row also blanks the numerals of a longer hand.
  std::string row = slots[0];
  for (std::size_t i = 1; i < slots.size(); ++i) row += "    " + slots[i];
  // The style is read from the command tail here, not handed in as for DrawSuitRow.
  SetTextColour(FaceTextColour(CurrentTileStyle()));
  PrintAt(kNumeralRow, TileTextColumn(0), row);
}

void DrawWinningTiles(const ScreenTexts& texts, const std::array<int, 10>& waitFlags) {
  MoveCursor(kAnswerRow, kAnswerColumn);
  for (int t = 1; t <= 9; ++t) {
    // Flag t - 1 belongs to number t: with flags 0 and 3 set, numerals 1 and 4 are printed.
    if (waitFlags[static_cast<std::size_t>(t - 1)] == 1) {
      PrintText(" " + texts.answerNumerals[static_cast<std::size_t>(t)], false);
    }
  }
  // The tail's blanks cover a hint printed from the same cell.
  PrintText(texts.answerTail, true);
}
