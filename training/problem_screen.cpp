/*
 * Draws the fixed frame of a training run in layers. DrawProblemScreen clears the screen, lets the
 * band fall through it, and only then adds tiles, suit row, middle and title lines, because the
 * band blackens what it passes. The middle is a function of its own, so that HideSolution can put
 * it back after blanking its panel without touching the tiles. The frame is drawn in magenta, and
 * that text colour is left set.
 */
#include "training/problem_screen.h"

#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/key_cap.h"
#include "screens/screen_layout.h"
#include "screens/texts.h"
#include "screens/tiles.h"

namespace {

// A tileWordColumn of 0 means the word has no place of its own and follows straight after the
// number; otherwise it is printed at that column.
void DrawQuestion(const ScreenTexts& texts, int tileCount) {
  static const std::string kAnswerArrow = Sjis("→");
  SetTextColour(kMagenta);
  PrintAt(11, texts.question.column, texts.question.text);
  MoveCursor(13, texts.tileCountColumn);
  if (texts.tileWordColumn == 0) {
    PrintNumber(static_cast<float>(tileCount), false);
    PrintText(texts.tileWord);
  } else {
    PrintNumber(static_cast<float>(tileCount), true);
    PrintAt(13, texts.tileWordColumn, texts.tileWord);
  }
  PrintAt(kAnswerRow, 4, kAnswerArrow);
}

void DrawLeftLegend(const ScreenTexts& texts, int sortChoice) {
  SetTextColour(kMagenta);
  PrintAt(10, 3, texts.nextLegend);
  PrintAt(12, 3, texts.menuLegend);
  PrintAt(14, 3, texts.hintLegend);
  for (const KeyCapBox& cap : kProblemLeftCaps) DrawKeyCap(cap);
  // The sort key's legend and cap appear only when sortChoice is 1, so a redraw must be given the
  // same value as the first drawing.
  if (sortChoice == 1) {
    PrintAt(16, 3, texts.sortLegend);
    DrawKeyCap(kProblemSortCap);
  }
}

void DrawRightLegend(const ScreenTexts& texts) {
  SetTextColour(kMagenta);
  PrintAt(10, 60, texts.timerOnLegend);
  PrintAt(12, 60, texts.timerOffLegend);
  PrintAt(14, texts.replayLegend.column, texts.replayLegend.text);
  for (const KeyCapBox& cap : kProblemRightCaps) DrawKeyCap(cap);
}

// A shaft opening into a head that points down at the tiles; the question and the tile count
// stand inside the head.
void DrawLargeArrow() {
  // The head is a triangle with its tip at (320, 260) and its base on y = 160; the box above it is
  // the shaft. The black line comes last, since it removes the edge that both share between x =
  // 260 and 380 and so opens the one into the other.
  SetPixel(320, 260, kMagenta);
  DrawLine(320, 260, 420, 160, kMagenta);
  DrawLine(420, 160, 220, 160, kMagenta);
  DrawLine(220, 160, 320, 260, kMagenta);
  DrawBox(260, 134, 380, 160, kMagenta);
  DrawLine(260, 160, 380, 160, kBlack);
}

}  // namespace

// Comes to rest under the tiles at y = 350 ... 360; there is no pause between the steps.
void FallingBand() {
  // Each step fills 11 rows and moves down 2, so just two rows of the previous fill stick out
  // above. At y = 64 the fill covers 64 to 74, and the black box covers 62 and 63. A larger step
  // would leave stripes behind.
  for (int y = 62; y <= 350; y += 2) {
    FillBox(7, y, 630, y + 10, kMagenta);
    DrawBox(7, y - 1, 630, y - 2, kBlack);
  }
}

void DrawProblemScreen(const ScreenTexts& texts, int tileCount, int sortChoice,
                       const std::string& titleLine, const std::string& creditLine) {
  const TileStyle style = CurrentTileStyle();
  ClearScreen();
  FallingBand();
  for (int i = 0; i < tileCount; ++i) DrawTilePicture(ProblemTileX(i), kProblemTileY, style);
  DrawSuitRow(tileCount, style);
  DrawProblemMiddle(texts, tileCount, sortChoice);
  DrawRunTitleLines(titleLine, creditLine);
}

// Nothing is cleared here: a caller that redraws the middle must blank it first, as HideSolution
// does.
void DrawProblemMiddle(const ScreenTexts& texts, int tileCount, int sortChoice) {
  DrawQuestion(texts, tileCount);
  DrawLeftLegend(texts, sortChoice);
  DrawRightLegend(texts);
  DrawLargeArrow();
}

void DrawRunTitleLines(const std::string& titleLine, const std::string& creditLine) {
  SetTextColour(kMagenta);
  PrintAt(4, 27, titleLine);
  PrintAt(5, 27, creditLine);
}
