#pragma once
// Wall-clock date and time, from the runtime's clock so tests can set and jump it. Kept to
// the millisecond: pacing rules compare gaps of a few seconds and expiries of hours.
#include <chrono>
#include <cstdint>
#include <string>

// A wall-clock instant for the SDKs' fetch and event times. The system clock's nanoseconds
// run out in 2262; milliseconds hold every date the game accepts (up to 9999) and more.
using WallTime = std::chrono::sys_time<std::chrono::milliseconds>;
// The machine's clock as a WallTime.
inline WallTime SystemWallTime() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

struct DateTime {
  // Whole seconds since 1970-01-01 00:00:00 in this DateTime's own frame (local or UTC),
  // and the milliseconds past them (0 to 999).
  int64_t seconds = 0;
  int milliseconds = 0;

  // The range the wall clock keeps to: 1970-01-01 00:00:00 to 9999-12-31 23:59:59.999.
  static constexpr int kMinYear = 1970, kMaxYear = 9999;
  static constexpr int64_t kMinSeconds = 0;
  static constexpr int64_t kMaxSeconds = 253402300799LL;
  static constexpr int64_t kMaxMilliseconds = kMaxSeconds * 1000 + 999;

  static DateTime Now();     // local time
  static DateTime UtcNow();  // UTC
  static DateTime MinValue() { return DateTime{-62135596800LL}; }  // 0001-01-01
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
  static DateTime FromMilliseconds(int64_t ms);
  // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS", years kMinYear to kMaxYear; false on anything else.
  static bool Parse(const std::string& text, DateTime& out);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const { return milliseconds; }
  int DayOfYear() const;  // 1 to 366
  int DayOfWeek() const;  // 0 Sunday
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t TotalMilliseconds() const { return seconds * 1000 + milliseconds; }
  // Saturates rather than overflow: a huge or non-finite step ends at the edge of the range
  // that DateTime can hold (NaN adds nothing).
  DateTime AddSeconds(double s) const;
  DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
  double SecondsUntil(const DateTime& later) const {
    return static_cast<double>(later.TotalMilliseconds() - TotalMilliseconds()) / 1000.0;
  }
  auto operator<=>(const DateTime&) const = default;
  std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
};
