// texture IMAGE [--png OUT.png]: reads an image as the viewer does and tells
// its size, or why it did not load; optionally shows it as a PNG.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "image/GLTexture.h"
#include "image/PngWriter.h"

namespace {

// The texture keeps the bottom row first; a PNG starts with the top row.
bool WriteTopRowFirst(const GLTexture& texture, const std::string& path, std::string& error) {
  const size_t rowBytes = static_cast<size_t>(texture.Width) * static_cast<size_t>(texture.BytesPerPixel);
  const size_t rows = static_cast<size_t>(texture.Height);
  std::vector<uint8_t> flipped(rowBytes * rows);
  for (size_t row = 0; row < rows; ++row)
    std::memcpy(flipped.data() + row * rowBytes, texture.Pixels.get() + (rows - 1 - row) * rowBytes, rowBytes);
  return WritePng(path, flipped.data(), texture.Width, texture.Height, texture.BytesPerPixel, &error);
}

}  // namespace

int RunTexture(const TextureOptions& options) {
  GLTexture texture;
  if (!texture.Load(options.Image)) return ReportNotLoaded("texture", options.Image, texture.LastError);
  std::printf("Width: %d\nHeight: %d\nBytesPerPixel: %d\n", texture.Width, texture.Height, texture.BytesPerPixel);
  std::string error;
  if (options.Png && !WriteTopRowFirst(texture, *options.Png, error))
    return Report("texture", kExitFailed, "cannot write " + *options.Png + ": " + error);
  return kExitSuccess;
}
