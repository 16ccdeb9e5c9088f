// Writes the desktop icon, a PNG of the window's icon, at build time: make_icon OUT.png
#include <cstdio>
#include <string>
#include <vector>

#include "front_ends/seam/icon.h"
#include "machine/picture.h"
#include "screens/icon_tile.h"

// Draws the icon tile, converts it to RGBA pixels and writes them as a PNG; the exit status is 2
// for bad arguments and 1 for a failed write.
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::puts("usage: make_icon OUT.png\nWrites the desktop icon as a PNG.");
    return 0;
  }
  // The count is tested first, so argv[1] exists when its first character is read; a leading dash
  // is refused as an unknown option.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: make_icon OUT.png\n", stderr);
    return 2;
  }
  const IconTile tile = DrawIconTile(kIconSize);
  const std::vector<std::uint8_t> rgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  std::string error;
  const bool written = WritePngPixels(argv[1], rgba.data(), kIconSize, kIconSize, true, error);
  if (!written) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
