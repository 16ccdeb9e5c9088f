/*
 * Runs the instructions as a blocking loop: the screen is cleared and the key legend drawn once,
 * then the current page is written again after each key. Nothing is erased between pages, so a
 * page must bring the blanks that cover the one before it.
 */
#include "screens/help_pages.h"

#include <string>

#include "machine/console.h"
#include "screens/key_cap.h"
#include "screens/texts.h"
#include "screens/wait_key.h"

namespace {

void DrawHelpLegend(const ScreenTexts& texts) {
  SetTextColour(kMagenta);
  PrintAt(3, 48, texts.helpPaging);
  PrintAt(3, 66, texts.helpLeave);
  DrawKeyCap(372, 30, 394, 50);
  DrawKeyCap(404, 30, 426, 50);
  DrawKeyCap(514, 30, 551, 50);
}

// Writes the page over the previous one: the heading on row 3, line k on row 3 + 2k.
void WriteHelpPage(const ScreenTexts& texts, int helpPage) {
  const HelpPageText& page = texts.helpPages[static_cast<std::size_t>(helpPage)];
  PrintAt(3, 1, page.heading);
  for (int k = 1; k <= kHelpBodyLines; ++k) {
    PrintAt(3 + 2 * k, 1, page.body[static_cast<std::size_t>(k - 1)]);
  }
}

}  // namespace

void ShowHelpPages(const ScreenTexts& texts) {
  ClearScreen();
  DrawHelpLegend(texts);
  SetTextColour(kWhite);
  int helpPage = 0;
  for (;;) {
    WriteHelpPage(texts, helpPage);
    const std::string key = WaitForKey();
    if (key == kKeyEsc) return;
    // The bounds stop paging at the first and last page; there is no wrap-around.
    if (key == kKeyRight && helpPage + 1 < static_cast<int>(texts.helpPages.size())) ++helpPage;
    if (key == kKeyLeft && helpPage > 0) --helpPage;
  }
}
