#include "screens/opening.h"

#include "machine/console.h"
#include "machine/music.h"
#include "machine/sjis.h"

namespace {

void Rise(const std::string& titleLine, const std::string& creditLine) {
  static const std::string kTitleBlank = Sjis("                              　");
  static const std::string kCreditBlank = Sjis("                               ");
  for (int row = 12; row >= 3; --row) {
    PrintAt(row, 25, titleLine);
    PrintAt(row + 1, 25, creditLine);
    IdlePause(201);
    PrintAt(row, 25, kTitleBlank);
    PrintAt(row + 1, 25, kCreditBlank);
  }
}

// Each print covers the one before except its last column, which held the line's final blank.
void Slide(const std::string& titleLine, const std::string& creditLine) {
  for (int column = 25; column >= 5; --column) {
    PrintAt(2, column, titleLine);
    PrintAt(3, column, creditLine);
    IdlePause(151);
  }
}

// Grows from the centre columns 318 and 319 by four pixels to each side a step.
void GrowBand() {
  for (int w = 0; w <= 312; w += 4) {
    FillBox(318, 62, 318 - w, 72, kMagenta);
    FillBox(319, 62, 319 + w, 72, kMagenta);
    IdlePause(26);
  }
}

}  // namespace

void ShowOpening(const std::string& titleLine, const std::string& creditLine) {
  SetTextColour(kWhite);
  PrintAt(12, 25, titleLine);
  PrintAt(13, 25, creditLine);
  IdlePause(10001);
  Rise(titleLine, creditLine);
  Slide(titleLine, creditLine);
  PlayTone(0, 0);  // silences the start-up tone
  PlayMusic("MBL32<<C>C>C>C<AGEDCGEDC<AG>DC<AGEDCCC>");
  GrowBand();
}
