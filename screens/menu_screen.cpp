/*
 * Prints the fixed parts of the menu over whatever the screen holds, and the due line apart from
 * them. DrawMenuScreen starts with DrawMenuBand and relies on the white it leaves for the heading
 * and labels, before it switches to magenta for the legend.
 */
#include "screens/menu_screen.h"

#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/key_cap.h"
#include "screens/texts.h"
#include "screens/tiles.h"

namespace {

constexpr int kBannerTiles = 7;

}  // namespace

void DrawMenuBand(const std::string& titleLine, const std::string& creditLine) {
  static const std::string kSuits = Sjis("萬　　萬　　萬　　萬　　萬　　萬　　萬");
  static const std::string kBanner = Sjis("Ｔ　  Ｅ　　Ｎ　　Ｐ  　Ａ　　Ｋ　　Ｕ");
  const TileStyle style = CurrentTileStyle();

  // The banner tiles stand in front of the band.
  FillBox(7, 62, 630, 72, kMagenta);
  // The pitch of 48 pixels is six text columns, and the two strings below start a character every
  // six columns; a change of pitch needs new strings.
  for (int i = 0; i < kBannerTiles; ++i) DrawTilePicture(294 + 48 * i, 28, style);
  SetTextColour(SuitColour(style));
  PrintAt(4, 39, kSuits);
  SetTextColour(FaceTextColour(style));
  PrintAt(3, 39, kBanner);

  SetTextColour(kWhite);
  PrintAt(2, 5, titleLine);
  PrintAt(3, 5, creditLine);
}

void DrawMenuScreen(const ScreenTexts& texts, const std::string& titleLine,
                    const std::string& creditLine) {
  static const std::string kLeftRight = Sjis("←　→");
  static const std::string kDown = Sjis("↓");

  DrawMenuBand(titleLine, creditLine);
  PrintAt(7, 33, texts.menuHeading);
  PrintAt(10, 14, texts.menuCounts);
  PrintAt(13, 14, texts.menuSortLabel);

  SetTextColour(kMagenta);
  PrintAt(17, 7, texts.menuStart);
  PrintAt(19, 7, texts.menuHelp);
  PrintAt(21, 7, texts.menuQuit);
  for (const KeyCapBox& cap : kMenuLeftCaps) DrawKeyCap(cap);
  PrintAt(17, 43, texts.menuChoose);
  PrintAt(19, 43, kLeftRight);
  PrintAt(21, 43, kDown);
  for (const KeyCapBox& cap : kMenuRightCaps) DrawKeyCap(cap);
}

void DrawMenuDueLine(const std::string& line) {
  constexpr int kColumn = 14;
  constexpr int kWidth = 24;
  // Blanks go first, or a shorter line would leave the end of a longer one standing.
  PrintAt(kMenuDueRow, kColumn, std::string(kWidth, ' '));
  SetTextColour(kYellow);
  PrintAt(kMenuDueRow, kColumn, line);
  SetTextColour(kWhite);
}
