#include "screens/key_cap.h"

#include <gtest/gtest.h>

#include "machine/console.h"
#include "machine/headless.h"
#include "tests/screens/screen_probe.h"

namespace {

// The cap is the box, a shadow line below from x1 + 1 and one to the right from y1 + 1; the
// shadow's outer corners (x1, y2 + 1) and (x2 + 1, y1) stay free.
TEST(KeyCap, BoxWithShadowBelowAndRight) {
  HeadlessMachine m;
  DrawKeyCap(100, 50, 110, 56);
  int drawn = 0;
  for (int y = 40; y < 70; ++y) {
    for (int x = 90; x < 120; ++x) {
      const bool onBox = (x >= 100 && x <= 110 && (y == 50 || y == 56)) ||
                         (y >= 50 && y <= 56 && (x == 100 || x == 110));
      const bool onShadow = (y == 57 && x >= 101 && x <= 110) || (x == 111 && y >= 51 && y <= 57);
      const int expected = onBox || onShadow ? kMagenta : kBlack;
      EXPECT_EQ(PixelAt(m.machine, x, y), expected) << "(" << x << ", " << y << ")";
      if (expected != kBlack) ++drawn;
    }
  }
  EXPECT_EQ(drawn, 2 * 11 + 2 * 5 + 10 + 7);
}

}  // namespace
