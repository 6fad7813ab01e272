// PNG through libpng. Every colour type and bit depth is turned into 8-bit
// RGB, or RGBA when the file has an alpha channel or a transparent colour:
// palettes and grey expanded, 16-bit samples scaled, interlaced passes
// combined. No gamma or colour profile is applied: the samples are used as
// stored. The file's top row goes last, as in the other readers' layout.
//
// libpng reports errors by longjmp to the setjmp of the stage that called
// it. Each stage below is a small function whose frame holds nothing with a
// destructor, so the jump skips no C++ cleanup; libpng's own memory goes with
// png_destroy_read_struct in every case, and the pixels belong to the image,
// which RefuseImage empties.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "image/GLTexture.h"
#include "image/ImageBytes.h"
#include "image/ImageDecoders.h"

namespace {

constexpr size_t kSignatureBytes = 8;
// Deflate gives at most 1032 bytes for one byte of input, so a file of N
// bytes cannot hold more than this many bytes of pixels.
constexpr uint64_t kMostInflatedPerByte = 1032;
// libpng's own limits, stated here so that a changed default cannot widen them.
constexpr png_uint_32 kMaxSide = 1000000;
constexpr png_uint_32 kMaxCachedChunks = 1000;
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;

struct MemoryInput {
  const uint8_t* Data;
  size_t Size;
  size_t Position;
  bool Ended;  // a read went past the end
};

struct ErrorText {
  char Text[200];
  // libpng checks the header by warning about each fault, then failing with
  // "Invalid IHDR data": the last such warning says what was wrong.
  char HeaderFault[200];
};

void CopyText(char (&target)[200], png_const_charp text) {
  std::strncpy(target, text ? text : "unknown error", sizeof target - 1);
  target[sizeof target - 1] = '\0';
}

void ReadFromMemory(png_structp png, png_bytep target, size_t count) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (input->Size - input->Position < count) {
    input->Ended = true;
    png_error(png, "file ends inside its data");
  }
  std::memcpy(target, input->Data + input->Position, count);
  input->Position += count;
}

void OnError(png_structp png, png_const_charp message) {
  CopyText(static_cast<ErrorText*>(png_get_error_ptr(png))->Text, message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
  if (message && std::strstr(message, "in IHDR"))
    CopyText(static_cast<ErrorText*>(png_get_error_ptr(png))->HeaderFault, message);
}

struct Header {
  png_uint_32 Width;
  png_uint_32 Height;
  int BitDepth;
  int ColourType;
  int Channels;  // in the file, before the transformations
  int BytesPerPixel;  // after them: 3 or 4
};

// Reads the chunks up to the pixels and sets the transformations to 8-bit
// RGB(A). False when libpng reported an error.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, kSignatureBytes);
  png_read_info(png, info);
  header->Width = png_get_image_width(png, info);
  header->Height = png_get_image_height(png, info);
  header->BitDepth = png_get_bit_depth(png, info);
  header->ColourType = png_get_color_type(png, info);
  header->Channels = png_get_channels(png, info);
  const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->BytesPerPixel = (header->ColourType & PNG_COLOR_MASK_ALPHA) || transparentColour ? 4 : 3;
  return png_get_channels(png, info) == header->BytesPerPixel && png_get_bit_depth(png, info) == 8;
}

bool ReadPixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Owns libpng's structures for one read.
class PngReadStructs {
 public:
  PngReadStructs(ErrorText& error) {
    Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (Png) Info = png_create_info_struct(Png);
  }
  ~PngReadStructs() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
  PngReadStructs(const PngReadStructs&) = delete;
  PngReadStructs& operator=(const PngReadStructs&) = delete;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
};

bool RefuseBroken(GLTexture& image, const MemoryInput& input, const ErrorText& error) {
  if (input.Ended) return RefuseImage(image, "PNG file ends inside its data");
  std::string reason = std::string("broken PNG file: ") + error.Text;
  if (error.HeaderFault[0] != '\0') reason += std::string(" (") + error.HeaderFault + ")";
  return RefuseImage(image, reason);
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, GLTexture& image) {
  if (size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0)
    return RefuseImage(image, "not a PNG file");
  ErrorText error{};
  PngReadStructs structs(error);
  if (!structs.Png || !structs.Info) return RefuseImage(image, "out of memory for the PNG reader");
  png_set_user_limits(structs.Png, kMaxSide, kMaxSide);
  png_set_chunk_cache_max(structs.Png, kMaxCachedChunks);
  png_set_chunk_malloc_max(structs.Png, kMaxChunkBytes);
  // Only the chunks that make the pixels are read (IHDR, PLTE, tRNS, IDAT,
  // IEND). The others (gamma, colour profiles, text) would change nothing
  // here, and libpng would allocate what such a chunk's length claims, up to
  // 2 GiB for a file of a few bytes, before finding that the data is missing.
  png_set_keep_unknown_chunks(structs.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // A fuzzing campaign reaches the pixel code only when wrong checksums pass.
  png_set_crc_action(structs.Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(structs.Png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  MemoryInput input{data, size, kSignatureBytes, false};
  png_set_read_fn(structs.Png, &input, ReadFromMemory);

  Header header{};
  if (!ReadHeader(structs.Png, structs.Info, &header)) {
    if (error.Text[0] == '\0') return RefuseImage(image, "PNG file in a form the reader cannot convert");
    return RefuseBroken(image, input, error);
  }
  if (!AcceptableImageSize(image, header.Width, header.Height, header.BytesPerPixel)) return false;
  const uint64_t leastStoredBytes =
      (uint64_t{header.Width} * header.Channels * header.BitDepth + 7) / 8 * header.Height;
  if (leastStoredBytes / kMostInflatedPerByte > size)
    return RefuseImage(image, "PNG file too short for a " + std::to_string(header.Width) + " x " +
                                  std::to_string(header.Height) + " image");
  if (!AllocateImage(image, header.Width, header.Height, header.BytesPerPixel)) return false;

  const size_t rowBytes = size_t{header.Width} * static_cast<size_t>(header.BytesPerPixel);
  std::vector<png_bytep> rows;
  try {
    rows.resize(header.Height);
  } catch (const std::bad_alloc&) {
    return RefuseImage(image, "out of memory for the PNG's rows");
  }
  for (size_t row = 0; row < header.Height; ++row)
    rows[row] = image.Pixels.get() + (header.Height - 1 - row) * rowBytes;
  if (!ReadPixels(structs.Png, rows.data())) return RefuseBroken(image, input, error);
  return true;
}
