// The settings page, in the look of the menu: the band, a heading, one row a setting with its
// label and its value, the cursor arrow before the chosen row, and the legend of its keys.
#pragma once

#include <string>

#include "screens/texts.h"

// The screen row of setting `row` (0..kSettingsRows-1).
constexpr int SettingsScreenRow(int row) {
  return 9 + 2 * row;
}

// Clears the screen and draws the page without its values.
void DrawSettingsScreen(const ScreenTexts& texts, const std::string& titleLine,
                        const std::string& creditLine);

// Setting `row` showing its value `value`: on the chosen row the value stands in a white box and
// the cursor arrow before the label. Leaves the text colour at 7.
void DrawSettingRow(const ScreenTexts& texts, int row, int value, bool chosen);
