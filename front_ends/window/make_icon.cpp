// Writes the desktop icon, a PNG of the window's icon, at build time: make_icon OUT.png
#include <png.h>

#include <cstdio>

#include "front_ends/seam/icon.h"
#include "screens/icon_tile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icon OUT.png\n", stderr);
    return 2;
  }
  const IconTile tile = DrawIconTile(kIconSize);
  const std::vector<std::uint8_t> rgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kIconSize;
  image.height = kIconSize;
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, argv[1], 0, rgba.data(), kIconSize * 4, nullptr) == 0) {
    std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
