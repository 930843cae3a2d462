// The wall clock and the time scale under any value a script, an option or a configuration
// file can hand them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/runtime_fixture.h"

namespace {

class ClockTest : public RuntimeTest {};

TEST_F(ClockTest, WallClockKeepsMilliseconds) {
  DateTime start = DateTime::UtcNow();
  StepFrames(33);  // 0.55 s
  DateTime later = DateTime::UtcNow();
  EXPECT_NEAR(start.SecondsUntil(later), 0.55, 0.002);
  rt().AdvanceWallClock(5.0);
  // A gap of 5.55 s is more than 5 s, whatever second boundary it straddles.
  EXPECT_GT(start.SecondsUntil(DateTime::UtcNow()), 5.0);
  EXPECT_NEAR(start.SecondsUntil(DateTime::UtcNow()), 5.55, 0.002);
  EXPECT_LT(start, later);
  EXPECT_EQ(DateTime::FromMilliseconds(-1).seconds, -1);
  EXPECT_EQ(DateTime::FromMilliseconds(-1).milliseconds, 999);
  EXPECT_EQ(DateTime::FromCivil(2026, 3, 14).AddSeconds(1.25).milliseconds, 250);
}

TEST_F(ClockTest, JumpsStayWithinTheCalendar) {
  struct Case {
    double jump;
    const char* shows;
  } cases[] = {
      {1e13, "9999-12-31 23:59:59"},
      {1e300, "9999-12-31 23:59:59"},
      {-1e10, "1970-01-01 00:00:00"},
      {-std::numeric_limits<double>::infinity(), "2026-03-14 12:00:00"},  // ignored
      {std::numeric_limits<double>::quiet_NaN(), "2026-03-14 12:00:00"},  // ignored
  };
  for (const Case& c : cases) {
    RestartRuntime();
    rt().AdvanceWallClock(c.jump);
    EXPECT_EQ(DateTime::UtcNow().ToString(), c.shows) << c.jump;
    StepFrames(2);
    (void)DateTime::Now().DayOfYear();  // no overflow on the way (UBSan)
  }
  // Back from the edge: a jump down from the end of 9999 lands where it should.
  rt().AdvanceWallClock(1e12);
  rt().AdvanceWallClock(-86400);
  EXPECT_EQ(DateTime::UtcNow().ToString(), "9999-12-30 23:59:59");
  rt().SetWallClock(-5);
  EXPECT_EQ(DateTime::UtcNow().ToString(), "1970-01-01 00:00:00");
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1e300).ToString(), "0001-01-01 00:00:00");
  EXPECT_EQ(DateTime{}.AddHours(std::numeric_limits<double>::infinity()).ToString(),
            "9999-12-31 23:59:59");
}

TEST_F(ClockTest, TimeScaleStaysBetweenZeroAndAHundred) {
  struct Case {
    float set;
    float reads;
  } cases[] = {
      {0.5f, 0.5f},
      {-3.0f, 0.0f},
      {1e30f, 100.0f},
      {std::numeric_limits<float>::infinity(), 100.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},  // ignored
  };
  for (const Case& c : cases) {
    rt().SetTimeScale(1.0f);
    rt().SetTimeScale(c.set);
    EXPECT_EQ(rt().timeScale(), c.reads) << c.set;
    StepFrames(1);
    EXPECT_TRUE(std::isfinite(Time::deltaTime()));
  }
}

TEST_F(ClockTest, DatesParseOnlyInTheDocumentedForm) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2024-12-31", true},           {"2024-02-29T23:59:59", true},
      {"1970-01-01", true},           {"9999-12-31T23:59:59", true},
      {"0000-01-01", false},          {"1969-12-31", false},
      {"2024-02-30", false},          {"+202-01-01", false},
      {"2024-1-01", false},           {"2024-01-01T24:00:00", false},
      {"2024-01-01 10:00:00", false}, {"2024-01-01T1:00:00", false},
      {"yesterday", false},           {"", false},
  };
  for (const Case& c : cases) {
    DateTime d;
    EXPECT_EQ(DateTime::Parse(c.text, d), c.ok) << c.text;
  }
}

}  // namespace
