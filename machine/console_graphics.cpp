// The graphics layer: lines, boxes, filled boxes, pixels and the boundary fill, all clipped at
// the screen's edges. Colours outside 0..7 are programming errors.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/console.h"
#include "machine/machine.h"

namespace {

__extension__ typedef __int128 Wide;  // products of two coordinate differences

void CheckColour(int colour) {
  if (colour < 0 || colour > 7) FatalArgumentError();
}

bool OnScreen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

std::uint8_t& PixelAt(Machine& m, std::int64_t x, std::int64_t y) {
  return m.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
}

// Sets one pixel, noting whether the picture changed.
void Paint(std::uint8_t& pixel, std::uint8_t colour, bool& changed) {
  changed = changed || pixel != colour;
  pixel = colour;
}

// Runs `draw(machine, changed)` on the graphics layer; it returns the pixels it set, which are
// charged with the call, and sets `changed` when any of them took a new colour.
template <typename Draw>
void DrawGraphics(std::int64_t pixelNanos, Draw&& draw) {
  Machine& m = TheMachine();
  bool changed = false;
  const std::int64_t pixels = draw(m, changed);
  if (changed) ++m.screenVersion;
  m.Spend(pacing::kDrawCallNanos + pixelNanos * pixels);
}

// Sets the rectangle [x1, x2] x [y1, y2] (x1 <= x2, y1 <= y2) clipped to the screen; returns the
// pixels set.
std::int64_t FillRect(Machine& m, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                      std::int64_t y2, std::uint8_t colour, bool& changed) {
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, kScreenWidth - 1);
  y2 = std::min<std::int64_t>(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return 0;
  for (std::int64_t y = y1; y <= y2; ++y) {
    std::uint8_t* first = &PixelAt(m, x1, y);
    std::uint8_t* last = &PixelAt(m, x2, y) + 1;
    changed = changed || std::any_of(first, last, [colour](std::uint8_t p) { return p != colour; });
    std::fill(first, last, colour);
  }
  return (x2 - x1 + 1) * (y2 - y1 + 1);
}

// The pixels of a line from one end to the other: along the major axis step by step, the minor
// coordinate being the exact one rounded half away from the start (Bresenham's choice). Only the
// steps whose major coordinate lies on the screen are visited, so far-off ends cost nothing.
std::int64_t Line(Machine& m, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::uint8_t colour, bool& changed) {
  const std::int64_t dx = std::llabs(x2 - x1);
  const std::int64_t dy = std::llabs(y2 - y1);
  const std::int64_t sx = x2 >= x1 ? 1 : -1;
  const std::int64_t sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy;
  const std::int64_t minor = xMajor ? dy : dx;
  const std::int64_t majorStart = xMajor ? x1 : y1;
  const std::int64_t majorSign = xMajor ? sx : sy;
  const std::int64_t limit = xMajor ? kScreenWidth : kScreenHeight;
  // Steps i with 0 <= majorStart + majorSign * i < limit.
  std::int64_t first = 0;
  std::int64_t last = major;
  if (majorSign > 0) {
    first = std::max(first, -majorStart);
    last = std::min(last, limit - 1 - majorStart);
  } else {
    first = std::max(first, majorStart - (limit - 1));
    last = std::min(last, majorStart);
  }
  std::int64_t set = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    const auto offset =
        major == 0 ? 0
                   : static_cast<std::int64_t>((Wide{2} * i * minor + major) / (Wide{2} * major));
    const std::int64_t x = xMajor ? x1 + sx * i : x1 + sx * offset;
    const std::int64_t y = xMajor ? y1 + sy * offset : y1 + sy * i;
    if (OnScreen(x, y)) {
      Paint(PixelAt(m, x, y), colour, changed);
      ++set;
    }
  }
  return set;
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  CheckColour(colour);
  DrawGraphics(pacing::kDrawPixelNanos, [&](Machine& m, bool& changed) {
    return Line(m, x1, y1, x2, y2, static_cast<std::uint8_t>(colour), changed);
  });
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  CheckColour(colour);
  const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const auto c = static_cast<std::uint8_t>(colour);
  DrawGraphics(pacing::kDrawPixelNanos, [&](Machine& m, bool& changed) {
    std::int64_t set = FillRect(m, left, top, right, top, c, changed);
    if (bottom > top) set += FillRect(m, left, bottom, right, bottom, c, changed);
    if (bottom - top > 1) {
      set += FillRect(m, left, top + 1, left, bottom - 1, c, changed);
      if (right > left) set += FillRect(m, right, top + 1, right, bottom - 1, c, changed);
    }
    return set;
  });
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  CheckColour(colour);
  DrawGraphics(pacing::kDrawPixelNanos, [&](Machine& m, bool& changed) {
    return FillRect(m, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                    static_cast<std::uint8_t>(colour), changed);
  });
}

void SetPixel(int x, int y, int colour) {
  CheckColour(colour);
  DrawGraphics(pacing::kDrawPixelNanos, [&](Machine& m, bool& changed) -> std::int64_t {
    if (!OnScreen(x, y)) return 0;
    Paint(PixelAt(m, x, y), static_cast<std::uint8_t>(colour), changed);
    return 1;
  });
}

// Scanline boundary fill with an explicit stack (no recursion), bounded by the screen. A bitmap
// of reached pixels lets the fill pass pixels that already have the paint colour.
void FillArea(int x, int y, int paint, int border) {
  CheckColour(paint);
  CheckColour(border);
  const auto paintColour = static_cast<std::uint8_t>(paint);
  const auto borderColour = static_cast<std::uint8_t>(border);
  DrawGraphics(pacing::kFillPixelNanos, [&](Machine& m, bool& changed) -> std::int64_t {
    if (!OnScreen(x, y)) return 0;
    std::vector<bool> reached(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    auto open = [&](int px, int py) {
      const auto index = static_cast<std::size_t>(py * kScreenWidth + px);
      return !reached[index] && m.pixels[index] != borderColour;
    };
    struct Seed {
      int x, y;
    };
    std::vector<Seed> stack{{x, y}};
    std::int64_t painted = 0;
    while (!stack.empty()) {
      const Seed seed = stack.back();
      stack.pop_back();
      if (!open(seed.x, seed.y)) continue;
      int left = seed.x;
      while (left > 0 && open(left - 1, seed.y)) --left;
      int right = seed.x;
      while (right < kScreenWidth - 1 && open(right + 1, seed.y)) ++right;
      for (int px = left; px <= right; ++px) {
        const auto index = static_cast<std::size_t>(seed.y * kScreenWidth + px);
        reached[index] = true;
        Paint(m.pixels[index], paintColour, changed);
      }
      painted += right - left + 1;
      for (const int ny : {seed.y - 1, seed.y + 1}) {
        if (ny < 0 || ny >= kScreenHeight) continue;
        bool inRun = false;  // one seed for each run of open pixels next to the span
        for (int px = left; px <= right; ++px) {
          const bool isOpen = open(px, ny);
          if (isOpen && !inRun) stack.push_back({px, ny});
          inRun = isOpen;
        }
      }
    }
    return painted;
  });
}
