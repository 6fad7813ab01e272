/*
 * Turns option text into typed values by strict parsing: a value comes back only if the parser
 * consumed the whole text. Sizes and orbits are split at their first separator and each half goes
 * through a shared number parser, so one bad half rejects the pair.
 */
#include "cli/ArgumentValues.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

std::optional<uint32_t> ParseWholeNumber(std::string_view text, uint32_t min, uint32_t max) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // A number too big for uint32_t, such as 4294967296, sets error; "12a" leaves stop short of end.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<PixelSize> ParsePixelSize(std::string_view text, int32_t maxSide) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto max = static_cast<uint32_t>(maxSide);
  const auto width = ParseWholeNumber(text.substr(0, x), 1, max);
  // A second x stays in this half, so "640x480x2" fails on "480x2".
  const auto height = ParseWholeNumber(text.substr(x + 1), 1, max);
  if (!width || !height) return std::nullopt;
  return PixelSize{static_cast<int32_t>(*width), static_cast<int32_t>(*height)};
}

std::optional<std::array<uint8_t, 3>> ParseHexColour(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  std::array<uint8_t, 3> rgb{};
  for (size_t i = 0; i < 3; ++i) {
    const char* first = text.data() + 2 * i;
    const auto [stop, error] = std::from_chars(first, first + 2, rgb[i], 16);
    // "1G" parses without an error after one digit, so only the stop check rejects it.
    if (error != std::errc() || stop != first + 2) return std::nullopt;
  }
  return rgb;
}

namespace {

std::optional<double> ParseFiniteNumber(std::string_view text) {
  // strtod gives 0 for an empty string, which would let "30," pass as an orbit.
  if (text.empty()) return std::nullopt;
  const std::string copy(text);  // strtod needs the terminating zero
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Overflow such as "1e999" shows in errno; "inf" and "nan" parse without it and need the
  // isfinite test.
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<OrbitDegrees> ParseOrbit(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto horizontal = ParseFiniteNumber(text.substr(0, comma));
  const auto vertical = ParseFiniteNumber(text.substr(comma + 1));
  if (!horizontal || !vertical) return std::nullopt;
  return OrbitDegrees{*horizontal, *vertical};
}
