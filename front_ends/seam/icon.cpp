/*
 * Copies a square of the picture into RGBA bytes, all opaque, then flood-fills inward from the
 * four edges and clears the alpha of the black pixels it reaches. Black enclosed by other colours
 * stays opaque. The crop is not checked, so the whole square must lie inside the picture.
 */
#include "front_ends/seam/icon.h"

std::vector<std::uint8_t> IconRgba(const Picture& picture, int cropX, int cropY) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kIconSize * kIconSize * 4));
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const int colour = picture[static_cast<std::size_t>((cropY + y) * kScreenWidth + cropX + x)];
      const auto rgb = ColourRgb(colour);
      std::uint8_t* out = &rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
      out[3] = 255;
    }
  }
  // The black around the picture becomes transparent: the black pixels reached from the edges.
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize) return;
    std::uint8_t* px = &rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
    if (px[3] == 0 || px[0] != 0 || px[1] != 0 || px[2] != 0) return;
    // Cleared before the push, so the alpha test above turns the pixel away next time: each is
    // stacked at most once and the loop ends.
    px[3] = 0;
    stack.push_back(y * kIconSize + x);
  };
  for (int i = 0; i < kIconSize; ++i) {
    visit(i, 0);
    visit(i, kIconSize - 1);
    visit(0, i);
    visit(kIconSize - 1, i);
  }
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const int x = at % kIconSize;
    const int y = at / kIconSize;
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  return rgba;
}
