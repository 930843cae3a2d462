/*
 * Pins the exact text the formatting helpers give for floats, rounded numbers and composite
 * patterns. Two rounding rules are kept apart: RoundHalfEven sends ties to the even neighbour,
 * while number patterns send them away from zero.
 */
#include <gtest/gtest.h>

#include "platform/engine/format.h"

TEST(TextFormat, FloatDefaultText) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {{3.0f, "3"}, {0.5f, "0.5"}, {-2.25f, "-2.25"}, {0.1f, "0.1"}, {100.0f, "100"},
               {1e-5f, "1E-05"}, {1234567.0f, "1234567"}, {0.0f, "0"}};
  for (auto& c : cases) EXPECT_EQ(text::FloatToString(c.v), c.text) << c.v;
}

TEST(TextFormat, RoundHalfEven) {
  // Ties show the rule: 2.5 goes down to 2 and 3.5 up to 4.
  EXPECT_EQ(text::RoundHalfEven(50.0), 50);
  EXPECT_EQ(text::RoundHalfEven(2.5), 2);
  EXPECT_EQ(text::RoundHalfEven(3.5), 4);
  EXPECT_EQ(text::RoundHalfEven(-0.5), 0);
  EXPECT_EQ(text::RoundHalfEven(99.6), 100);
}

TEST(TextFormat, CompositePatterns) {
  EXPECT_EQ(text::Format("{0:0.0} ms ({1:0.} fps)", 16.6666f, 60.0f), "16.7 ms (60 fps)");
  EXPECT_EQ(text::Format("{0:0.0} ms ({1:0.} fps)", 33.35, 29.985), "33.4 ms (30 fps)");
  EXPECT_EQ(text::Format("{0:00}:{1:00}", 5, 7), "05:07");
  EXPECT_EQ(text::Format("{0:00}", 123), "123");
  EXPECT_EQ(text::Format("{0}%", 50), "50%");
  EXPECT_EQ(text::Format("{0} and {1}", true, false), "True and False");
  EXPECT_EQ(text::Format("{0:0}", 49.5), "50");  // halves away from zero in patterns
  EXPECT_EQ(text::Format("{0:N0}", 1234567), "1,234,567");
  EXPECT_EQ(text::Format("{0:F2}", 0.125), "0.13");
  // Doubled braces print one literal brace each, so only the inner {0} is replaced.
  EXPECT_EQ(text::Format("{{{0}}}", 1), "{1}");
  EXPECT_EQ(text::Format("{0:0.##}", 2.5), "2.5");
  EXPECT_THROW(text::Format("{3}", 1), std::invalid_argument);
}
