// The static part of the menu: the band with the banner tiles, the title and credit lines, the
// heading, the labels of the two choices and the key legend. Does not clear the screen.
#pragma once

#include <string>

#include "screens/texts.h"

// The band with the banner tiles and the title and credit lines, which the settings page shares.
// Leaves the text colour at 7.
void DrawMenuBand(const std::string& titleLine, const std::string& creditLine);

// Leaves the text colour at 5.
void DrawMenuScreen(const ScreenTexts& texts, const std::string& titleLine,
                    const std::string& creditLine);

// In answer mode, the hands of the chosen size due for review stand on this row under the sort
// row's label; DrawMenuDueLine prints a line there over the blank of the widest.
inline constexpr int kMenuDueRow = 15;
void DrawMenuDueLine(const std::string& line);
