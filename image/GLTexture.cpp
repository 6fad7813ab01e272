/*
 * Loads an image file by choosing a decoder from the path's extension, not from the content. Load
 * makes the choice, and each format's method passes its decoder to ReadWith, which empties the
 * texture, reads the whole file into memory and lets the decoder fill the texture or refuse it.
 */
#include "image/GLTexture.h"

#include <unistd.h>

#include <vector>

#include "image/ImageDecoders.h"
#include "image/ImageFile.h"

namespace {

using Decoder = bool (*)(const uint8_t*, size_t, GLTexture&);

bool ReadWith(GLTexture& texture, const std::string& path, Decoder decode) {
  texture.Clear();
  texture.LastError.clear();
  // These bytes are freed on return, so a decoder must copy what it keeps into the texture.
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadImageFile(path, bytes, error)) {
    texture.LastError = error;
    return false;
  }
  return decode(bytes.data(), bytes.size(), texture);
}

}  // namespace

void GLTexture::Clear() {
  Pixels.reset();
  Width = Height = BytesPerPixel = 0;
}

bool GLTexture::Load(const std::string& path) {
  // Needed here as well as in ReadWith, because the early returns below never get that far.
  Clear();
  LastError.clear();
  if (::access(path.c_str(), R_OK) != 0) {
    LastError = "no readable file at this path";
    return false;
  }
  // The extension is what follows the last '.' anywhere in the path, so a
  // dot in a folder name with none in the file name selects no reader.
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) {
    LastError = "no file extension (BMP, PPM, TGA or PNG)";
    return false;
  }
  std::string extension = path.substr(dot + 1);
  // Only ASCII letters are raised, whatever the locale: "Tga" becomes "TGA". A path ending in '.'
  // leaves an empty extension, which matches no reader.
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (extension == "BMP") return LoadBMP(path);
  if (extension == "PPM") return LoadPPM(path);
  if (extension == "TGA") return LoadTGA(path);
  if (extension == "PNG") return LoadPNG(path);
  LastError = "extension \"" + extension + "\" is not BMP, PPM, TGA or PNG";
  return false;
}

bool GLTexture::LoadBMP(const std::string& path) { return ReadWith(*this, path, DecodeBmp); }
bool GLTexture::LoadPPM(const std::string& path) { return ReadWith(*this, path, DecodePpm); }
bool GLTexture::LoadTGA(const std::string& path) { return ReadWith(*this, path, DecodeTga); }
bool GLTexture::LoadPNG(const std::string& path) { return ReadWith(*this, path, DecodePng); }
