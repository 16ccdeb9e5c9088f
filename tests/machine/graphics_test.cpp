/*
 * Draws on a fresh headless machine and then reads its pixel store directly. The drawing calls
 * take no machine argument, so they act on the fixture's machine, and PixelsOf turns one colour of
 * the result into a set of (x, y) pairs to compare or count. As the picture persists between
 * calls, tests that loop over cases clear the screen before each one. The last tests look at the
 * machine's time charge and screen version instead of the picture.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "fixture.h"
#include "machine/machine.h"

namespace {

using GraphicsTest = MachineTest;
using Points = std::set<std::pair<int, int>>;

// The pixels of colour `colour` on the screen.
Points PixelsOf(const Machine& m, int colour) {
  Points out;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (m.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] == colour) out.insert({x, y});
    }
  }
  return out;
}

TEST_F(GraphicsTest, LinesIncludeBothEndsInEitherDirection) {
  // Points is a set, so only the covered pixels matter, not the order they were drawn in. The
  // longer axis steps by one and the other is rounded: from (0,0) to (4,2), x = 1 gives y = 0.5,
  // drawn at 1, and x = 3 gives 1.5, drawn at 2.
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {3, 5, 6, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {6, 5, 3, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {2, 9, 2, 7, {{2, 7}, {2, 8}, {2, 9}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {10, 0, 7, 3, {{10, 0}, {9, 1}, {8, 2}, {7, 3}}},
      {4, 4, 4, 4, {{4, 4}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 0, 1, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}},
  };
  for (const Case& c : cases) {
    ClearScreen();
    DrawLine(c.x1, c.y1, c.x2, c.y2, kWhite);
    EXPECT_EQ(PixelsOf(m, kWhite), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphicsTest, LinesAreClippedPixelByPixel) {
  // A diagonal from far off the screen keeps exactly its on-screen pixels.
  DrawLine(-100, -100, 2, 2, kRed);
  EXPECT_EQ(PixelsOf(m, kRed), (Points{{0, 0}, {1, 1}, {2, 2}}));
  ClearScreen();
  // The x distance here is 4,000,000,000, more than a 32-bit int holds, yet row 10 must still be
  // covered across its full width.
  DrawLine(-2'000'000'000, 10, 2'000'000'000, 10, kRed);
  EXPECT_EQ(PixelsOf(m, kRed).size(), 640u);
  ClearScreen();
  DrawLine(700, 0, 900, 300, kRed);
  DrawLine(-5, 500, 30, 450, kRed);
  EXPECT_TRUE(PixelsOf(m, kRed).empty());
}

TEST_F(GraphicsTest, BoxesTakeCornersInAnyOrder) {
  const Points outline = {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}};
  const std::pair<int, int> corners[][2] = {
      {{2, 3}, {4, 5}}, {{4, 5}, {2, 3}}, {{2, 5}, {4, 3}}, {{4, 3}, {2, 5}}};
  for (const auto& c : corners) {
    ClearScreen();
    DrawBox(c[0].first, c[0].second, c[1].first, c[1].second, kMagenta);
    EXPECT_EQ(PixelsOf(m, kMagenta), outline);
    // Without this clear, the outline just drawn would hide edge pixels that FillBox missed.
    ClearScreen();
    FillBox(c[0].first, c[0].second, c[1].first, c[1].second, kMagenta);
    Points filled = outline;
    filled.insert({3, 4});
    EXPECT_EQ(PixelsOf(m, kMagenta), filled);
  }
}

TEST_F(GraphicsTest, DrawingOffTheScreenIsHarmless) {
  FillBox(-50, -50, 2000, 2000, kBlue);
  EXPECT_EQ(PixelsOf(m, kBlue).size(), 640u * 400u);
  ClearScreen();
  DrawBox(-10, -10, 639 + 10, 5, kBlue);  // only the bottom edge and short vertical runs show
  EXPECT_EQ(Pixel(0, 5), kBlue);
  EXPECT_EQ(Pixel(639, 5), kBlue);
  EXPECT_EQ(Pixel(0, 0), 0);
  // In row-major order these three points fall just before the first pixel or just past the last,
  // so they must be dropped, not stored.
  SetPixel(-1, 0, kBlue);
  SetPixel(kScreenWidth, kScreenHeight - 1, kBlue);
  SetPixel(0, kScreenHeight, kBlue);
  FillArea(kScreenWidth, 0, kWhite, kWhite);
  FillArea(-1, -1, kWhite, kWhite);
  EXPECT_EQ(PixelsOf(m, kBlue).size(), 640u);
  EXPECT_TRUE(PixelsOf(m, kWhite).empty());
}

TEST_F(GraphicsTest, FillAreaRepaintsEverythingInsideTheOutline) {
  DrawBox(10, 10, 30, 30, kWhite);
  FillBox(12, 12, 14, 14, kRed);
  SetPixel(25, 25, kBlue);
  SetPixel(20, 20, kBlack);
  SetPixel(5, 5, kRed);  // outside: stays
  // The paint is black, like the seed and most of the inside, so the fill can't treat pixels
  // already in the paint colour as a boundary. Only white stops it.
  FillArea(15, 20, kBlack, kWhite);
  for (int y = 11; y < 30; ++y) {
    for (int x = 11; x < 30; ++x) ASSERT_EQ(Pixel(x, y), kBlack) << x << "," << y;
  }
  EXPECT_EQ(Pixel(5, 5), kRed);
  // A 21 by 21 outline has 4 * 20 = 80 pixels, so none was overwritten.
  EXPECT_EQ(PixelsOf(m, kWhite).size(), 80u);

  // Paint 7 with border 7 whitens the inside and stops at the outline.
  FillArea(15, 20, kWhite, kWhite);
  EXPECT_EQ(PixelsOf(m, kWhite).size(), 21u * 21u);
  EXPECT_EQ(Pixel(5, 5), kRed);
}

TEST_F(GraphicsTest, OutlineMeetingOnlyAtCornersClosesTheArea) {
  FillBox(0, 0, 639, 399, kGreen);
  // The four diagonals form a diamond around (20, 50) whose neighbouring pixels touch only at
  // corners. A fill that stepped diagonally would leak through into the green.
  DrawLine(20, 40, 30, 50, kWhite);
  DrawLine(30, 50, 20, 60, kWhite);
  DrawLine(20, 60, 10, 50, kWhite);
  DrawLine(10, 50, 20, 40, kWhite);
  FillArea(20, 50, kRed, kWhite);
  EXPECT_EQ(PixelsOf(m, kRed).size(), 181u);  // rows of 1, 3, ... 19, ... 3, 1 pixels
  EXPECT_EQ(Pixel(20, 41), kRed);
  EXPECT_EQ(Pixel(20, 39), kGreen);
  EXPECT_EQ(Pixel(9, 50), kGreen);
}

TEST_F(GraphicsTest, FillAreaSeededOnBorderChangesNothing) {
  DrawBox(10, 10, 30, 30, kWhite);
  // The inside is already black, so this green dot is what would reveal a fill that wrongly ran.
  SetPixel(20, 20, kGreen);
  const auto before = m.pixels;
  FillArea(10, 20, kBlack, kWhite);
  EXPECT_EQ(m.pixels, before);
}

TEST_F(GraphicsTest, FillAreaOfTheWholeScreenAndAMaze) {
  // The screen's edges bound an unbounded fill; a comb of walls forces many spans.
  for (int x = 4; x < 636; x += 4)
    DrawLine(x, (x / 4) % 2 ? 0 : 2, x, (x / 4) % 2 ? 397 : 399, kWhite);
  FillArea(1, 1, kCyan, kWhite);
  EXPECT_EQ(PixelsOf(m, kCyan).size() + PixelsOf(m, kWhite).size(), 640u * 400u);
}

TEST_F(GraphicsTest, DrawingChargesCallAndPixels) {
  struct Case {
    const char* name;
    void (*draw)();
    std::int64_t nanos;
  } cases[] = {
      {"FillBox", [] { FillBox(0, 0, 9, 9, kWhite); }, 10'000 + 100 * 1'000},
      {"FillBox clipped", [] { FillBox(-5, 0, 4, 0, kWhite); }, 10'000 + 5 * 1'000},
      {"DrawLine", [] { DrawLine(0, 0, 9, 0, kWhite); }, 10'000 + 10 * 1'000},
      {"DrawBox", [] { DrawBox(0, 0, 9, 9, kWhite); }, 10'000 + 36 * 1'000},
      {"SetPixel", [] { SetPixel(1, 1, kWhite); }, 10'000 + 1'000},
      {"SetPixel off", [] { SetPixel(-1, 1, kWhite); }, 10'000},
      {"FillArea",
       [] {
         DrawBox(0, 0, 5, 5, kWhite);
         FillArea(2, 2, kRed, kWhite);
       },
       10'000 + 20 * 1'000 + 10'000 + 16 * 2'000},
  };
  for (const Case& c : cases) {
    ClearScreen();
    const std::int64_t before = m.nanos;
    c.draw();
    EXPECT_EQ(m.nanos - before, c.nanos) << c.name;
  }
}

TEST_F(GraphicsTest, ChangesBumpTheScreenVersion) {
  std::uint64_t version = m.screenVersion;
  // The unary plus turns each lambda into a plain function pointer, giving the braced list the
  // single element type it needs. ClearScreen comes last, when there is a pixel and a letter to
  // remove.
  for (auto draw : {+[] { SetPixel(1, 1, 1); }, +[] { PrintText("a"); }, +[] { ClearScreen(); }}) {
    draw();
    EXPECT_GT(m.screenVersion, version);
    version = m.screenVersion;
  }
}

}  // namespace
