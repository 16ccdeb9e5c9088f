// Writes the desktop icon, a PNG of the window's icon, at build time: make_icon OUT.png
#include <png.h>

#include <cstdio>
#include <string>

#include "front_ends/seam/icon.h"
#include "machine/output_file.h"
#include "screens/icon_tile.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::puts("usage: make_icon OUT.png\nWrites the desktop icon as a PNG.");
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: make_icon OUT.png\n", stderr);
    return 2;
  }
  const IconTile tile = DrawIconTile(kIconSize);
  const std::vector<std::uint8_t> rgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  std::string error;
  const bool written = WriteOutputFile(
      argv[1],
      [&rgba](std::FILE* stream) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kIconSize;
        image.height = kIconSize;
        image.format = PNG_FORMAT_RGBA;
        const int ok =
            png_image_write_to_stdio(&image, stream, 0, rgba.data(), kIconSize * 4, nullptr);
        png_image_free(&image);
        return ok != 0;
      },
      error);
  if (!written) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
