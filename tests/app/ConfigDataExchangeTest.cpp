// Dialog number text: what "%d" and "%lf" read and what "%d" and "%.15g"
// write, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string>

#include "tests/support/CommaLocale.h"
#include "app/core/DataExchange.h"
#include "sim/Vector3D.h"

namespace {

struct IntegerCase {
  const char* text;
  std::optional<int32_t> expected;
};

TEST(ConfigDataExchange, IntegersReadAsPercentD) {
  const IntegerCase cases[] = {
      {"12", 12},
      {"  \t\n12", 12},           // leading white space skipped
      {"12abc", 12},              // stops at the first non-digit
      {"12.9", 12},
      {"+7", 7},
      {"-0", 0},
      {"-15", -15},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+-3", std::nullopt},
      {"- 3", std::nullopt},
      {".5", std::nullopt},
      // Out of the 32-bit range: refused, never wrapped (4294967297 would
      // otherwise become 1).
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"3000000000", std::nullopt},
      {"4294967297", std::nullopt},
      {"99999999999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDialogInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ConfigDataExchange, RealsReadAsPercentLf) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1.5", 1.5},
      {" 1.5", 1.5},
      {"1.5x", 1.5},
      {"-9.8", -9.8},
      {"+.5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"2.5E-2", 0.025},
      {"1e", 1},       // an exponent without digits is not part of the number
      {"1e+", 1},
      {"100ergs", 100},
      {"1,5", 1},      // the comma is never a decimal separator
      {"0x1.8p1", 3},  // hexadecimal, as "%lf" reads it
      {"0x", 0},
      {"1e-400", 0},   // too small: zero
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDialogReal(c.text), c.expected) << '"' << c.text << '"';
  }
  for (const char* text : {"", "abc", " ", ".", "-", "+-1", "--1", "e5", "x1", ",5"}) {
    EXPECT_EQ(ParseDialogReal(text), std::nullopt) << '"' << text << '"';
  }
}

// Numbers that are not finite would blank the view and save as text the
// effect reader cannot read back: the dialog takes them as no number.
TEST(ConfigDataExchange, NonFiniteRealsAreNoNumber) {
  for (const char* text : {"inf", "-Infinity", "INF", "nan", "-nan", "NaN(123)", "1e999", "1e400",
                           "-1e400", "0x1p1024", " inf5"}) {
    EXPECT_EQ(ParseDialogReal(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigDataExchange, WritesPercentDAndFifteenDigits) {
  EXPECT_EQ(FormatDialogInteger(0), "0");
  EXPECT_EQ(FormatDialogInteger(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatDialogInteger(2147483647), "2147483647");
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {20, "20"},
      {-9.8, "-9.8"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346e+17"},
      {1e-5, "1e-05"},
      {0.0001, "0.0001"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {NAN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDialogReal(c.value), c.text) << c.text;
}

TEST(ConfigDataExchange, FiveDegreesSurviveTheRoundTrip) {
  const double stored = *ParseDialogReal("5") * DegreesToRadians;
  EXPECT_EQ(stored, 5 * 0.017453292519943);
  EXPECT_EQ(FormatDialogReal(stored / DegreesToRadians), "5");
  // Every whole angle of the dialog's range comes back as typed.
  for (int degrees = 0; degrees <= 180; ++degrees) {
    const std::string typed = FormatDialogInteger(degrees);
    const double radians = *ParseDialogReal(typed) * DegreesToRadians;
    EXPECT_EQ(FormatDialogReal(radians / DegreesToRadians), typed);
  }
}

// A user whose locale writes "1,5" still sees and types points.
TEST(ConfigDataExchange, IndependentOfTheProcessLocale) {
  if (!SelectCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma is available";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 2.5);
  ASSERT_STREQ(printed, "2,5") << "the locale in effect does not use a comma";
  EXPECT_EQ(FormatDialogReal(2.5), "2.5");
  EXPECT_EQ(ParseDialogReal("2.5"), 2.5);
  EXPECT_EQ(ParseDialogReal("2,5"), 2.0);
  EXPECT_EQ(ParseDialogInteger("1,5"), 1);
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
