#include "training/problem_screen.h"

#include "platform/console.h"
#include "platform/sjis.h"
#include "screens/key_cap.h"
#include "screens/screen_layout.h"
#include "screens/tiles.h"

namespace {

void DrawQuestion(int tileCount) {
  static const std::string kQuestion = Sjis("何待ちですか?");
  static const std::string kTiles = Sjis("枚");
  static const std::string kAnswerArrow = Sjis("→");
  SetTextColour(kMagenta);
  PrintAt(11, 35, kQuestion);
  MoveCursor(13, 38);
  PrintNumber(static_cast<float>(tileCount), true);
  // For a two-digit count this covers the blank behind the digits.
  PrintAt(13, 41, kTiles);
  PrintAt(kAnswerRow, 4, kAnswerArrow);
}

void DrawLeftLegend(int sortChoice) {
  // The first key cap is empty: it stands for the Space bar.
  static const std::string kNext = Sjis("      答／次の問   ");
  static const std::string kMenu = Sjis("ESC   メニュ－");
  static const std::string kHint = Sjis("HELP  ヒント       ");
  static const std::string kSort = Sjis("HOME  理牌");
  SetTextColour(kMagenta);
  PrintAt(10, 3, kNext);
  PrintAt(12, 3, kMenu);
  PrintAt(14, 3, kHint);
  DrawKeyCap(12, 140, 49, 160);
  DrawKeyCap(12, 172, 49, 192);
  DrawKeyCap(12, 204, 49, 224);
  if (sortChoice == 1) {
    PrintAt(16, 3, kSort);
    DrawKeyCap(12, 236, 49, 256);
  }
}

void DrawRightLegend() {
  static const std::string kTimerOn = Sjis("TIMER 作動  ROLL U");
  static const std::string kTimerOff = Sjis("TIMER 終了　ROLL D");
  static const std::string kReplay = Sjis("再生   BS");
  SetTextColour(kMagenta);
  PrintAt(10, 60, kTimerOn);
  PrintAt(12, 60, kTimerOff);
  PrintAt(14, 68, kReplay);
  DrawKeyCap(564, 140, 619, 160);
  DrawKeyCap(564, 172, 619, 192);
  DrawKeyCap(584, 204, 619, 224);
}

// A shaft opening into a head that points down at the tiles; the question and the tile count
// stand inside the head.
void DrawLargeArrow() {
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
  for (int y = 62; y <= 350; y += 2) {
    FillBox(7, y, 630, y + 10, kMagenta);
    DrawBox(7, y - 1, 630, y - 2, kBlack);
  }
}

void DrawProblemScreen(int tileCount, int sortChoice, const std::string& titleLine,
                       const std::string& creditLine) {
  const TileStyle style = CurrentTileStyle();
  ClearScreen();
  FallingBand();
  for (int i = 0; i < tileCount; ++i) DrawTilePicture(ProblemTileX(i), kProblemTileY, style);
  DrawSuitRow(tileCount, style);
  DrawQuestion(tileCount);
  DrawLeftLegend(sortChoice);
  DrawRightLegend();
  DrawLargeArrow();
  DrawRunTitleLines(titleLine, creditLine);
}

void DrawRunTitleLines(const std::string& titleLine, const std::string& creditLine) {
  SetTextColour(kMagenta);
  PrintAt(4, 27, titleLine);
  PrintAt(5, 27, creditLine);
}
