// Binary portable pixmaps: "P6", white space, at most one comment line right
// after the magic, then width, height and maximum value as tokens of up to 15
// bytes each, one white-space byte, and the rows top row first.

#include <cstdint>

#include "image/GLTexture.h"
#include "image/ImageBytes.h"
#include "image/ImageDecoders.h"

namespace {

constexpr int kEnd = -1;
constexpr size_t kMaxTokenBytes = 15;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  int Next() { return Position < Size ? Data[Position++] : kEnd; }
  int NextNonSpace() {
    int c = Next();
    while (IsSpace(c)) c = Next();
    return c;
  }
  size_t Position = 2;  // after the magic
  const uint8_t* Data;
  size_t Size;
};

// atoi's reading of a token: optional sign, then digits up to the first other
// byte. Values beyond 32 bits are held as they are (the caller refuses them).
int64_t TokenValue(const std::string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int64_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) value = value * 10 + (token[i] - '0');
  return negative ? -value : value;  // 15 digits at most: no overflow
}

}  // namespace

bool DecodePpm(const uint8_t* data, size_t size, GLTexture& image) {
  if (size < 2 || data[0] != 'P' || data[1] != '6') return RefuseImage(image, "not a binary PPM file (P6)");
  ByteCursor cursor(data, size);
  int c = cursor.NextNonSpace();
  if (c == '#') {
    do c = cursor.Next();
    while (c != '\n' && c != kEnd);
    if (c == kEnd) return RefuseImage(image, "PPM file ends inside its comment");
    c = cursor.NextNonSpace();
  }
  int64_t numbers[3];
  for (int i = 0; i < 3; ++i) {
    if (c == kEnd) return RefuseImage(image, "PPM file ends inside its header");
    std::string token(1, static_cast<char>(c));
    for (;;) {
      c = cursor.Next();
      if (c == kEnd) return RefuseImage(image, "PPM file ends inside its header");
      if (IsSpace(c)) break;
      token += static_cast<char>(c);
      if (token.size() == kMaxTokenBytes) {
        if (cursor.Next() == kEnd) return RefuseImage(image, "PPM file ends inside its header");
        break;
      }
    }
    numbers[i] = TokenValue(token);
    if (i < 2) c = cursor.NextNonSpace();
  }
  if (numbers[2] != 255)
    return RefuseImage(image, "maximum sample value " + std::to_string(numbers[2]) + " (only 255 is read)");
  if (!AcceptableImageSize(image, numbers[0], numbers[1], 3)) return false;
  const size_t rowBytes = static_cast<size_t>(numbers[0]) * 3;
  const size_t rows = static_cast<size_t>(numbers[1]);
  if ((size - cursor.Position) / rowBytes < rows) return RefuseImage(image, "PPM file ends inside its pixel data");
  if (!AllocateImage(image, numbers[0], numbers[1], 3)) return false;
  const uint8_t* source = data + cursor.Position;
  for (size_t row = 0; row < rows; ++row, source += rowBytes) {
    std::copy(source, source + rowBytes, image.Pixels.get() + (rows - 1 - row) * rowBytes);
  }
  return true;
}
