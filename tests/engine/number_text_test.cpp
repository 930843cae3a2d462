/*
 * Checks double-to-text and text-to-double conversion against the standard library's own results.
 * Formatting runs over chosen edge values and random bit patterns, and each random value must also
 * survive a round trip through the parser. Parsing runs over good and malformed strings, where
 * both acceptance and value must agree.
 */
#include "platform/engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>

// The browser's standard library lacks the floating-point to_chars / from_chars; the
// portable forms must give what libstdc++'s give, which these checks compare against.
namespace {

std::string ToChars(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

TEST(NumberText, ShortestMatchesToChars) {
  const double cases[] = {0.0, -0.0, 1, -1, 0.1, 0.5, 100, 1234.5, 1e20, 1e21, 1e-5, 1.5e-7,
                          123456789012345680.0, 0.3, 2.0 / 3.0, 5e-324, 1.7976931348623157e308,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e16, 1e15, 12345678.0, 0.001};
  for (double v : cases) EXPECT_EQ(text::ShortestDouble(v), ToChars(v)) << v;
  std::mt19937_64 bits(7);
  for (int i = 0; i < 2000; ++i) {
    double v;
    // Raw bits spread the samples over all exponents, and the fixed seed repeats the same values
    // on each run.
    uint64_t b = bits();
    std::memcpy(&v, &b, sizeof v);
    // NaN never equals itself, so the round-trip check below would fail on it.
    if (std::isnan(v)) continue;
    ASSERT_EQ(text::ShortestDouble(v), ToChars(v)) << v;
    double back = 0;
    ASSERT_TRUE(text::ParseDouble(text::ShortestDouble(v), back));
    ASSERT_EQ(back, v);
  }
}

TEST(NumberText, ParseAcceptsWhatFromCharsAcceptsWhole) {
  const char* cases[] = {"1", "-2.5", ".5", "5.", "1e3", "1E-3", "inf", "-Infinity", "nan",
                         "+1", " 1", "1 ", "0x10", "", "-", "e5", "1e", "1e999", "abc", "--1",
                         "1e-400", "0.000", "9007199254740993", "5e-324", "2.2250738585072e-309"};
  for (const char* c : cases) {
    std::string_view s = c;
    double want = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), want);
    // from_chars succeeds on a valid prefix: for "1 " it reads 1 and stops at the space, so the
    // end must be checked too.
    bool whole = ec == std::errc() && end == s.data() + s.size();
    double got = 0;
    EXPECT_EQ(text::ParseDouble(s, got), whole) << '"' << c << '"';
    if (whole && !std::isnan(want)) {
      EXPECT_EQ(got, want) << c;
    }
  }
}

}  // namespace
