#pragma once
// Numbers as effect files spell them. Reading and writing never consult the
// process locale: the decimal separator is always the point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/Vector3D.h"

// A double with six significant digits, as C's "%g" writes it in the "C"
// locale, but with an exponent of at least three digits: 20, -9.8, 0.5,
// 2.5e+006, 1e-005.
std::string FormatReal(double value);
// The three components as FormatReal writes them, one space apart.
std::string FormatVector(const Vec3& v);

// Reads a decimal floating-point number at the start of `text` (optional
// sign, digits, optional point, optional exponent), up to the first character
// that cannot continue it: "0x10" reads as 0, "1e" as 1. Leading white space
// is not skipped. Returns nothing for text that does not start with such a
// number, for "inf" and "nan", and for values outside the range of a double.
// On success `used` (when given) is the length read.
std::optional<double> ParseReal(std::string_view text, size_t* used = nullptr);

// Reads an unsigned decimal integer at the start of `text`: an optional '+',
// then digits. A '-' sign, no digits, or a value above 4294967295 gives
// nothing.
std::optional<uint32_t> ParseUnsigned(std::string_view text, size_t* used = nullptr);
