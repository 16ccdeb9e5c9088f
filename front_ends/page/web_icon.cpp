// Writes the program's icon (kIconSize x kIconSize, RGBA) raw to the file named on the command
// line, for icon_png.mjs to scale up into the page's icons.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "front_ends/seam/icon.h"
#include "screens/icon_tile.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::puts("usage: tenpaku_web_icon OUT.rgba\nWrites the page's icon as raw RGBA bytes.");
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: tenpaku_web_icon OUT.rgba\n", stderr);
    return 2;
  }
  const IconTile tile = DrawIconTile(kIconSize);
  const std::vector<std::uint8_t> rgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(rgba.data(), 1, rgba.size(), out) == rgba.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
