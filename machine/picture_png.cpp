/*
 * Encodes pixels as PNG with libpng's simplified write interface, inside a callback that
 * WriteOutputFile runs on its stream. WritePng first expands colour numbers to RGB bytes and then
 * takes the same path.
 */
#include <png.h>

#include <vector>

#include "machine/output_file.h"
#include "machine/picture.h"

bool WritePngPixels(const std::string& path, const std::uint8_t* pixels, int width, int height,
                    bool alpha, std::string& error, OutputOptions options) {
  return WriteOutputFile(
      path,
      [pixels, width, height, alpha](std::FILE* stream) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        // The row stride counts components, 640 * 3 = 1920 for an RGB screen; a positive one means
        // the top row comes first.
        const int ok = png_image_write_to_stdio(&image, stream, 0, pixels,
                                                width * (alpha ? 4 : 3), nullptr);
        png_image_free(&image);
        // False here makes WriteOutputFile skip the commit and set its general error text.
        return ok != 0;
      },
      error, options);
}

bool WritePng(const std::string& path, const Picture& picture, OutputOptions options) {
  std::vector<std::uint8_t> rgb(picture.size() * 3);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const auto c = ColourRgb(picture[i]);
    rgb[3 * i] = c[0];
    rgb[3 * i + 1] = c[1];
    rgb[3 * i + 2] = c[2];
  }
  // The reason is dropped; callers of WritePng learn only whether it worked.
  std::string error;
  return WritePngPixels(path, rgb.data(), kScreenWidth, kScreenHeight, false, error, options);
}
