// The picture of a key around a key name: a box with a one-pixel shadow below and to the right.
#pragma once

#include "screens/screen_layout.h"

// Box outline (x1, y1)-(x2, y2), shadow lines along y2 + 1 and x2 + 1; all in colour 5.
void DrawKeyCap(int x1, int y1, int x2, int y2);
void DrawKeyCap(const KeyCapBox& box);
