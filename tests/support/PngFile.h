#pragma once
// A PNG file's pixels as 8-bit RGBA rows, top row first, read with libpng;
// empty when the file does not read.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> ReadPngRgba(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  width = int(image.width);
  height = int(image.height);
  return pixels;
}
