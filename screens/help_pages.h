// The four pages of instructions, paged with the Left and Right keys and left with Escape.
#pragma once

#include "screens/texts.h"

// Clears the screen, shows page 0 and pages until Escape; leaves the last page on the screen
// and the text colour at 7.
void ShowHelpPages(const ScreenTexts& texts);
