#pragma once
// A sprite sheet: frames of W x H pixels in a grid of columns x rows, placed
// row by row from the top left; cells without a frame stay transparent. The
// JSON beside it names the image and gives every frame's rectangle in order.

#include <cstdint>
#include <string>
#include <vector>

struct SheetLayout {
  int32_t FrameWidth = 0;  // pixels
  int32_t FrameHeight = 0;
  uint32_t Columns = 0;
  uint32_t Rows = 0;

  int64_t SheetWidth() const { return static_cast<int64_t>(FrameWidth) * Columns; }
  int64_t SheetHeight() const { return static_cast<int64_t>(FrameHeight) * Rows; }
};

struct CellRect {
  int64_t X = 0, Y = 0;  // top-left corner in the sheet, pixels
  int64_t W = 0, H = 0;
};

// A near-square grid for `frames` frames (at least 1): the fewest columns
// whose square holds them all, and the rows those columns need, so
// 10 frames give 4x3 and 12 give 4x3.
struct SheetGrid {
  uint32_t Columns = 1;
  uint32_t Rows = 1;
};
SheetGrid SuggestSheetGrid(uint32_t frames);

// The cell of frame `index` (from 0).
CellRect CellOf(const SheetLayout& layout, uint32_t index);

// The sheet's RGBA pixels, top row first, all transparent until frames are
// placed.
class SheetImage {
 public:
  explicit SheetImage(const SheetLayout& layout);
  // Copies one RGBA frame (FrameWidth x FrameHeight, top row first) into
  // cell `index`.
  void Place(uint32_t index, const uint8_t* rgba);
  const std::vector<uint8_t>& Pixels() const { return Pixels_; }
  const SheetLayout& Layout() const { return Layout_; }

 private:
  SheetLayout Layout_;
  std::vector<uint8_t> Pixels_;
};

// {"image": .., "frame_width": W, "frame_height": H, "columns": C, "rows": R,
//  "frame_count": F, "frame_duration_ms": D, "frames": [{"x", "y", "w", "h"}, ...]}
// in that key order, indented, ending in a newline.
std::string SheetJson(const SheetLayout& layout, uint32_t frameCount, uint32_t frameDurationMs,
                      const std::string& imageName);
