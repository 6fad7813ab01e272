#pragma once
// The numbers of dialog edit boxes: read and written as C's "%d", "%lf" and
// "%.15g" do in the "C" locale, whatever the user's locale (the decimal
// separator is always the point). No wx: the rules are tested on their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Shown when an integer box holds no integer, or when a real box holds no number.
inline constexpr const char* kEnterIntegerMessage = "Please enter an integer.";
inline constexpr const char* kEnterNumberMessage = "Please enter a number.";

// Reads what "%d" reads: leading white space, an optional sign, one or more
// decimal digits; anything after them is ignored ("12abc" reads 12). No
// digits gives nothing, and so does a value outside the signed 32-bit range
// (3000000000 is refused, never wrapped into another number).
std::optional<int32_t> ParseDialogInteger(std::string_view text);

// Reads what "%lf" reads: leading white space, then the longest prefix that
// is a floating-point number ("1.5x" reads 1.5), including an exponent and
// hex forms ("0x1.8p1"). A value too small for a double reads as 0 or a
// subnormal, as "%lf" gives it. No number at all gives nothing, and so does
// a number that is not finite: "inf", "nan" and values too large for a
// double ("1e999") would blank the view and could not be saved and read back.
std::optional<double> ParseDialogReal(std::string_view text);

// "%d".
std::string FormatDialogInteger(int32_t value);
// "%.15g": 15 significant digits, trailing zeros dropped ("5", "0.1",
// "1e+20", "inf", "nan").
std::string FormatDialogReal(double value);
