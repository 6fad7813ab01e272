/*
 * Encodes packed 8-bit RGB or RGBA rows into a file through libpng. The arguments are checked
 * before the file is opened, so bad dimensions leave an existing file untouched. libpng reports
 * errors by jumping back to the setjmp point in WritePng, with the text left in a string that
 * OnPngError fills. Failures after that point remove the partly written file.
 */
#include "image/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng requires that an error handler does not return, hence the jump. The error pointer is the
// address of WritePng's `message`.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rows, int width, int height, int channels,
              std::string* error) {
  std::string message;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    if (error) *error = "bad image dimensions";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    if (error) *error = "out of memory";
    return false;
  }
  // Must come before the first libpng call that writes: a failure in any call below lands here
  // with a non-zero result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path.c_str());
    if (error) *error = path + ": " + (message.empty() ? "PNG write failed" : message);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Computed in size_t so that large images do not overflow int. A width of 5 with 3 channels
  // gives 15 bytes, so row 2 starts at byte 30.
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rows + stride * static_cast<size_t>(y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can show up here after libpng has
  // succeeded.
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) {
    std::remove(path.c_str());
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
