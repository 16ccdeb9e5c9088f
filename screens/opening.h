// The opening: the title and credit lines rise from the middle of the screen, slide to the
// left, and the band grows from the centre while the opening melody plays.
#pragma once

#include <string>

// Ends with the title line on row 2 and the credit line on row 3 from column 5, the band at
// x = 6 ... 631, y = 62 ... 72 and the text colour 7; does not wait for the melody.
void ShowOpening(const std::string& titleLine, const std::string& creditLine);
