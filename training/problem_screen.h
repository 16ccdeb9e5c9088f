// The frame of a training run: the falling band, the empty tiles, the suit row, the question
// with the tile count inside the large arrow, the key legends and the title lines.
#pragma once

#include <string>

#include "screens/texts.h"

// The band falling from the menu's place (y = 62) to the foot of the screen (y = 350), two
// pixels a step, each step wiping the two rows above it.
void FallingBand();

// Clears the screen and draws the frame; leaves the text colour at 5.
void DrawProblemScreen(const ScreenTexts& texts, int tileCount, int sortChoice,
                       const std::string& titleLine, const std::string& creditLine);

// What stands between the title lines and the tiles: the question with the tile count inside the
// large arrow and the key legends with their caps, drawn on black; leaves the text colour at 5.
void DrawProblemMiddle(const ScreenTexts& texts, int tileCount, int sortChoice);

// The title and credit lines in colour 5 on rows 4 and 5 from column 27, where the frame has them
// (the timer's panel covers them while it shows).
void DrawRunTitleLines(const std::string& titleLine, const std::string& creditLine);
