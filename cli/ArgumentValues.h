#pragma once
// The values that command-line options take, read from their text. Each
// returns nothing when the whole text is not such a value.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Decimal digits only (no sign, no blanks), from `min` to `max`.
std::optional<uint32_t> ParseWholeNumber(std::string_view text, uint32_t min, uint32_t max);

// "WxH", each side a whole number from 1 to `maxSide`.
struct PixelSize {
  int32_t Width = 0, Height = 0;
};
std::optional<PixelSize> ParsePixelSize(std::string_view text, int32_t maxSide);

// "RRGGBB" in hex digits of either case.
std::optional<std::array<uint8_t, 3>> ParseHexColour(std::string_view text);

// "H,V": two finite numbers as C's strtod reads them.
struct OrbitDegrees {
  double Horizontal = 0, Vertical = 0;
};
std::optional<OrbitDegrees> ParseOrbit(std::string_view text);
