/*
 * Draws a key as a box plus two shadow lines shifted one pixel right and down.
 */
#include "screens/key_cap.h"

#include "machine/console.h"

void DrawKeyCap(int x1, int y1, int x2, int y2) {
  DrawBox(x1, y1, x2, y2, kMagenta);
  DrawLine(x1 + 1, y2 + 1, x2, y2 + 1, kMagenta);
  DrawLine(x2 + 1, y1 + 1, x2 + 1, y2 + 1, kMagenta);
}

void DrawKeyCap(const KeyCapBox& box) {
  DrawKeyCap(box.x1, box.y1, box.x2, box.y2);
}
