// How effect files spell numbers: "%g"-like with three exponent digits when
// writing, the decimal grammar only when reading.

#include "effectfile/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Checks FormatReal, ParseReal and ParseUnsigned on their own, without an effect file. Writing is
// compared with fixed examples and with a reference built on snprintf, over a large set of
// generated values. Reading is checked through tables that list the value and, for reals, how many
// characters were used. A last test joins both directions and asks that text written once reads
// back and is written the same again.
TEST(FormatReal, SixSignificantDigitsWithThreeExponentDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {20, "20"},
      {-9.8, "-9.8"},
      {0.5, "0.5"},
      {0, "0"},
      {-0.0, "-0"},
      {2.5e6, "2.5e+006"},
      {1.25e6, "1.25e+006"},
      {1e-5, "1e-005"},
      {0.0001, "0.0001"},
      {123456, "123456"},
      {999999.4, "999999"},
      {999999.5, "1e+006"},
      {1234567, "1.23457e+006"},
      {1.2345678, "1.23457"},
      {0.1 + 0.2, "0.3"},
      {1e100, "1e+100"},
      {-1.5e-300, "-1.5e-300"},
      {4.9406564584124654e-324, "4.94066e-324"},
      {std::numeric_limits<double>::max(), "1.79769e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

// The C runtime's "%.6g" is the reference; only its exponent is widened.
std::string ReferenceFormat(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  std::string text = buffer;
  const size_t e = text.find('e');
  // Pads the digits after the exponent's sign to three. In "1e-05" the e is at 1 and two digits
  // follow position 3, so one zero goes in there, giving "1e-005".
  if (e != std::string::npos && text.size() - (e + 2) < 3) text.insert(e + 2, 3 - (text.size() - (e + 2)), '0');
  return text;
}

TEST(FormatReal, MatchesTheCRuntimeAcrossMagnitudesAndRoundingTies) {
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_int_distribution<int> digits(0, 9999999), exponent(-12, 12);
  for (int i = 0; i < 200000; ++i) {
    double value;
    if (i % 2) {
      // Random bit patterns spread over the whole range of exponents, very small values included,
      // which the seven-digit decimals of the other branch do not reach.
      const uint64_t pattern = bits(random);
      std::memcpy(&value, &pattern, sizeof value);
      // Some patterns are infinities or not a number, which this comparison leaves out.
      if (!std::isfinite(value)) continue;
    } else {
      // Seven-digit decimals: the seventh digit decides the rounding, and
      // a 5 there sits on (or next to) a tie.
      value = digits(random) * std::pow(10.0, exponent(random));
    }
    ASSERT_EQ(FormatReal(value), ReferenceFormat(value)) << value;
  }
}

TEST(ParseReal, ReadsTheDecimalGrammarUpToTheFirstCharacterThatCannotContinueIt) {
  const struct {
    const char* text;
    std::optional<double> value;
    // Where the reader stopped. An exponent without digits is given back, so "1e+" uses 1
    // character, and "0x10" uses only its zero. Rows without a value list 0, which is not
    // compared.
    size_t used;
  } cases[] = {
      {"1.5", 1.5, 3},      {"-3e2", -300, 4},    {"+2", 2, 2},         {".5", 0.5, 2},
      {"5.", 5, 2},         {"1e", 1, 1},         {"1e+", 1, 1},        {"2E-3x", 0.002, 4},
      {"1,5", 1, 1},        {"007", 7, 3},        {"0x10", 0, 1},       {"-0X1p3", 0, 2},
      {"inf", {}, 0},       {"-inf", {}, 0},      {"nan", {}, 0},       {"Infinity", {}, 0},
      {"+-1", {}, 0},       {"-+1", {}, 0},       {"", {}, 0},          {".", {}, 0},
      {"-.", {}, 0},        {"e5", {}, 0},        {" 1", {}, 0},        {"1e400", {}, 0},
      {"-1e400", {}, 0},    {"abc", {}, 0},
  };
  for (const auto& c : cases) {
    size_t used = 0;
    const auto value = ParseReal(c.text, &used);
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    if (c.value) {
      EXPECT_EQ(used, c.used) << '"' << c.text << '"';
    }
  }
}

TEST(ParseUnsigned, ReadsThirtyTwoBitsWithoutMinusSign) {
  const struct {
    const char* text;
    // Empty means refused. One above the maximum is refused and not wrapped, and so is "-0",
    // although its value would fit; "1.9" gives 1 because reading ends at the point.
    std::optional<uint32_t> value;
  } cases[] = {
      {"0", 0u},          {"300", 300u},     {"4294967295", 4294967295u}, {"4294967296", {}},
      {"99999999999999999999", {}},          {"+7", 7u},                  {"-1", {}},
      {"-0", {}},         {"12abc", 12u},    {"", {}},                    {"abc", {}},
      {"+", {}},          {"1.9", 1u},       {" 5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUnsigned(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, RoundTripsWhatItWrites) {
  // The last two values have more than six digits, so they come back changed. That is why the
  // texts are compared below and not the numbers.
  for (const double value : {20.0, -9.8, 1.25e6, 1e-5, 0.087266462599715, 1234567.0}) {
    const std::string text = FormatReal(value);
    size_t used = 0;
    const auto back = ParseReal(text, &used);
    ASSERT_TRUE(back) << text;
    // The reader must take in the whole text, including the widened exponent of "1e-005".
    EXPECT_EQ(used, text.size());
    EXPECT_EQ(FormatReal(*back), text);
  }
}

}  // namespace
