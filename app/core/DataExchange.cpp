#include "app/core/DataExchange.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// White space as isspace() knows it in the "C" locale, which "%d" skips.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "C" locale for the life of the program; strtod_l then reads the point
// as the decimal separator whatever LC_NUMERIC says.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::optional<int32_t> ParseDialogInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
  // The magnitude of INT32_MIN is one more than INT32_MAX.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<double> ParseDialogReal(std::string_view text) {
  // strtod_l needs a terminated string; an embedded NUL ends the text just
  // as it would for the C library.
  const std::string terminated(text);
  const char* begin = terminated.c_str();
  char* end = nullptr;
  const double value = strtod_l(begin, &end, CLocale());
  if (end == begin || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatDialogInteger(int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatDialogReal(double value) {
  // to_chars with a precision is defined as printf's "%.*g" in the "C" locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}
