// texture IMAGE [--png OUT.png]: reads an image as the viewer does and tells
// its size, or why it did not load; optionally shows it as a PNG.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "image/GLTexture.h"
#include "image/PngWriter.h"

namespace {

int BadArguments() {
  std::fprintf(stderr, "usage: vornidax-cli texture IMAGE [--png OUT.png]\n");
  return 2;
}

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

int RunTexture(int argc, char** argv) {
  // main has refused every other option.
  std::string image, png;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--png")) {
      if (i + 1 >= argc || !png.empty()) return BadArguments();
      png = argv[++i];
    } else {
      if (!image.empty()) return BadArguments();
      image = argv[i];
    }
  }
  if (image.empty()) return BadArguments();

  GLTexture texture;
  if (!texture.Load(image)) {
    std::fprintf(stderr, "vornidax-cli: cannot load %s: %s\n", image.c_str(), texture.LastError.c_str());
    return 1;
  }
  std::printf("Width: %d\nHeight: %d\nBytesPerPixel: %d\n", texture.Width, texture.Height, texture.BytesPerPixel);
  std::string error;
  if (!png.empty() && !WriteTopRowFirst(texture, png, error)) {
    std::fprintf(stderr, "vornidax-cli: cannot write %s: %s\n", png.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
