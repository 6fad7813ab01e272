#include "effectfile/NumberText.h"

#include <charconv>
#include <system_error>

std::string FormatReal(double value) {
  // to_chars with a precision gives exactly what printf("%.6g") gives in the
  // "C" locale; only the exponent needs widening to three digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  if (e != std::string::npos && e + 2 < text.size()) {
    const size_t digits = text.size() - (e + 2);  // after "e+" or "e-"
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
  }
  return text;
}

std::string FormatVector(const Vec3& v) {
  return FormatReal(v.x) + " " + FormatReal(v.y) + " " + FormatReal(v.z);
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<double> ParseReal(std::string_view text, size_t* used) {
  size_t start = 0;
  if (!text.empty() && text[0] == '+') start = 1;  // from_chars takes no '+'
  size_t mantissa = start;
  if (mantissa < text.size() && text[mantissa] == '-') {
    if (start == 1) return std::nullopt;  // "+-5"
    ++mantissa;
  }
  // The decimal grammar only: a digit, or a point followed by a digit. This
  // turns away "inf", "nan" and a bare point.
  const bool digitFirst = mantissa < text.size() && IsDigit(text[mantissa]);
  const bool pointFirst = mantissa + 1 < text.size() && text[mantissa] == '.' && IsDigit(text[mantissa + 1]);
  if (!digitFirst && !pointFirst) return std::nullopt;
  double value = 0;
  const char* first = text.data() + start;
  const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc{}) return std::nullopt;
  if (used) *used = static_cast<size_t>(result.ptr - text.data());
  return value;
}

std::optional<uint32_t> ParseUnsigned(std::string_view text, size_t* used) {
  size_t position = 0;
  if (!text.empty() && text[0] == '+') position = 1;
  if (position >= text.size() || !IsDigit(text[position])) return std::nullopt;
  uint64_t value = 0;
  while (position < text.size() && IsDigit(text[position])) {
    value = value * 10 + static_cast<uint64_t>(text[position] - '0');
    if (value > UINT32_MAX) return std::nullopt;
    ++position;
  }
  if (used) *used = position;
  return static_cast<uint32_t>(value);
}
