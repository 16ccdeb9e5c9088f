// The picture as the user sees it: the graphics layer with the text layer's glyphs over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/machine.h"
#include "machine/output_file.h"

using Picture = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;  // colour number per pixel

// Composes the machine's layers.
void ComposePicture(const Machine& m, Picture& out);
// The same from layers copied out of a machine (a front end's frame).
void ComposeLayers(const std::array<TextCell, kTextColumns * kTextRows>& text,
                   const std::array<std::uint8_t, kScreenWidth * kScreenHeight>& pixels,
                   Picture& out);
// The eight full-intensity colours; bit 0 blue, bit 1 green, bit 2 red.
std::array<std::uint8_t, 3> ColourRgb(int colour);
// The eight colours as opaque 32-bit pixels: kArgb packs 0xAARRGGBB (an ARGB8888 texture),
// kAbgr 0xAABBGGRR (R, G, B, A bytes in memory on a little-endian machine, as a canvas takes).
enum class PixelPacking { kArgb, kAbgr };
std::array<std::uint32_t, 8> PackedPalette(PixelPacking packing);
// Writes the picture as an 8-bit RGB PNG through OutputFile (a failed write leaves an earlier
// file as it was); false on failure. Only in builds with libpng (TENPAKU_PNG), in
// picture_png.cpp.
bool WritePng(const std::string& path, const Picture& picture, OutputOptions options = {});
// Writes `width` x `height` pixels of 8-bit RGB, or RGBA with `alpha`, rows top to bottom, as a
// PNG through OutputFile; false with the reason in `error` on failure. In picture_png.cpp too.
bool WritePngPixels(const std::string& path, const std::uint8_t* pixels, int width, int height,
                    bool alpha, std::string& error, OutputOptions options = {});
