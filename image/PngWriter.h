#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit PNG. `rows` holds `height` rows of `width` * channels bytes,
// top row first; channels is 3 (RGB) or 4 (RGBA). The same pixels always give
// the same bytes. Returns false with a message in `error` on failure.
bool WritePng(const std::string& path, const uint8_t* rows, int width, int height, int channels,
              std::string* error = nullptr);
