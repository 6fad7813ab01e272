/*
 * Works out where each frame of a grid sits, copies RGBA frames into one large pixel buffer, and
 * describes the same grid as JSON. Both the copying and the JSON take their rectangles from
 * CellOf, so picture and text agree when given the same layout. The index is not checked against
 * the grid here: the caller must keep it below Columns x Rows, and Columns must not be 0.
 */
#include "export/SpriteSheet.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

SheetGrid SuggestSheetGrid(uint32_t frames) {
  frames = std::max<uint32_t>(frames, 1);
  // Finds the rounded-up square root in integers; the 64-bit product keeps the square from
  // wrapping. For 5 frames, 2 x 2 = 4 is too few, so there are 3 columns and (5 + 2) / 3 = 2 rows.
  uint32_t columns = 1;
  while (static_cast<uint64_t>(columns) * columns < frames) ++columns;
  return {columns, (frames + columns - 1) / columns};
}

CellRect CellOf(const SheetLayout& layout, uint32_t index) {
  return {static_cast<int64_t>(index % layout.Columns) * layout.FrameWidth,
          static_cast<int64_t>(index / layout.Columns) * layout.FrameHeight, layout.FrameWidth,
          layout.FrameHeight};
}

SheetImage::SheetImage(const SheetLayout& layout)
    : Layout_(layout), Pixels_(static_cast<size_t>(layout.SheetWidth() * layout.SheetHeight() * 4), 0) {}

void SheetImage::Place(uint32_t index, const uint8_t* rgba) {
  const CellRect cell = CellOf(Layout_, index);
  const size_t rowBytes = static_cast<size_t>(cell.W) * 4;
  const size_t sheetRowBytes = static_cast<size_t>(Layout_.SheetWidth()) * 4;
  // Rows are packed in the frame but a whole sheet row apart in the sheet, so each is copied
  // separately.
  for (int64_t y = 0; y < cell.H; ++y) {
    std::memcpy(&Pixels_[static_cast<size_t>(cell.Y + y) * sheetRowBytes + static_cast<size_t>(cell.X) * 4],
                rgba + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
}

std::string SheetJson(const SheetLayout& layout, uint32_t frameCount, uint32_t frameDurationMs,
                      const std::string& imageName) {
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  for (uint32_t i = 0; i < frameCount; ++i) {
    const CellRect cell = CellOf(layout, i);
    frames.push_back({{"x", cell.X}, {"y", cell.Y}, {"w", cell.W}, {"h", cell.H}});
  }
  const nlohmann::ordered_json sheet = {
      {"image", imageName},           {"frame_width", layout.FrameWidth}, {"frame_height", layout.FrameHeight},
      {"columns", layout.Columns},    {"rows", layout.Rows},              {"frame_count", frameCount},
      {"frame_duration_ms", frameDurationMs}, {"frames", frames}};
  // Invalid UTF-8 in a file name is replaced rather than thrown on.
  return sheet.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
