/*
 * Lets the player edit a copy of the settings with the arrow keys and returns it on ESC. The page
 * is drawn from that copy, so a new language shows at once, but only the tile colours take effect
 * in the program while the page is open; the caller applies the rest. CurrentSettings gives the
 * starting copy, joining the options with the tile style in use.
 */
#include "control/settings_page.h"

#include <cstddef>

#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "screens/cursor_clicks.h"
#include "screens/settings_screen.h"
#include "screens/tiles.h"
#include "screens/wait_key.h"

namespace {

// The whole page, each row with its value.
void DrawPage(const Settings& settings, int chosen, const std::string& titleLine,
              const std::string& creditLine) {
  const ScreenTexts& texts = TextsIn(settings.language);
  DrawSettingsScreen(texts, titleLine, creditLine);
  for (int row = 0; row < kSettingsRows; ++row) {
    DrawSettingRow(texts, row, SettingRows()[static_cast<std::size_t>(row)].get(settings),
                   row == chosen);
  }
}

}  // namespace

Settings CurrentSettings(const ProgramOptions& options) {
  return SettingsOf(options, CurrentTileStyle() == TileStyle::ColourStyle);
}

void UseTileColours(bool colour) {
  if ((CurrentTileStyle() == TileStyle::ColourStyle) == colour) return;
  // The program reads the colour from its command line, which holds nothing else it reads.
  TheMachine().commandLine = colour ? "-C" : "";
}

Settings RunSettingsPage(Settings settings, const std::string& titleLine,
                         const std::string& creditLine) {
  int chosen = 0;
  DrawPage(settings, chosen, titleLine, creditLine);
  for (;;) {
    const std::string key = WaitForKey();
    // ESC hands back the changes made so far; no key discards them.
    if (key == kKeyEsc) return settings;
    const Settings before = settings;
    const int chosenBefore = chosen;
    // The reference outlives the temporary span, since the rows themselves are static.
    const SettingRow& row = SettingRows()[static_cast<std::size_t>(chosen)];
    const int value = row.get(settings);
    if (key == kKeyUp || key == kKeyDown) {
      PlayMusic(kClickUpDown);
      if (key == kKeyUp && chosen > 0) --chosen;
      if (key == kKeyDown && chosen < kSettingsRows - 1) ++chosen;
    } else if (key == kKeyLeft || key == kKeyRight) {
      PlayMusic(kClickLeftRight);
      if (key == kKeyLeft && value > 0) row.set(settings, value - 1);
      // Values stop at both ends instead of wrapping: with the nine wait words, value 8 stays at
      // 8.
      if (key == kKeyRight && value + 1 < static_cast<int>(row.words.size())) {
        row.set(settings, value + 1);
      }
    } else {
      continue;
    }
    // These two change more than one row, so the whole page is drawn again, with the colours put
    // in force first because the banner is drawn in them.
    if (settings.language != before.language || settings.colour != before.colour) {
      // The page in its new language, or its banner in its new colours.
      UseTileColours(settings.colour);
      DrawPage(settings, chosen, titleLine, creditLine);
      continue;
    }
    const ScreenTexts& texts = TextsIn(settings.language);
    if (chosen != chosenBefore) {
      DrawSettingRow(texts, chosenBefore,
                     SettingRows()[static_cast<std::size_t>(chosenBefore)].get(settings), false);
    }
    DrawSettingRow(texts, chosen, SettingRows()[static_cast<std::size_t>(chosen)].get(settings),
                   true);
  }
}
