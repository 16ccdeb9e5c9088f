// The settings page that F1 opens on the menu: Up and Down choose a row, Left and Right change
// its value with the menu's clicks, Escape leaves with the settings as they stand.
#pragma once

#include <string>

#include "control/settings.h"

// The settings of the program on the installed machine: those of `options` and its tile colours.
Settings CurrentSettings(const ProgramOptions& options);
// Draws the tiles in colour or plain from now on, as the command line -C or none would.
void UseTileColours(bool colour);

// Shows the page with `settings` until Escape and gives them as the player left them. The tile
// colours and the page's language follow its rows at once.
Settings RunSettingsPage(Settings settings, const std::string& titleLine,
                         const std::string& creditLine);
