#pragma once
// Wall-clock date and time, from the runtime's clock so tests can set and jump it.
#include <cstdint>
#include <string>

struct DateTime {
  // Seconds since 1970-01-01 00:00:00 in this DateTime's own frame (local or UTC).
  int64_t seconds = 0;

  static DateTime Now();     // local time
  static DateTime UtcNow();  // UTC
  static DateTime MinValue() { return DateTime{-62135596800LL}; }  // 0001-01-01
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
  // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS"; false on anything else.
  static bool Parse(const std::string& text, DateTime& out);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfYear() const;  // 1 to 366
  int DayOfWeek() const;  // 0 Sunday
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  DateTime AddSeconds(double s) const { return DateTime{seconds + static_cast<int64_t>(s)}; }
  DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
  double SecondsUntil(const DateTime& later) const {
    return static_cast<double>(later.seconds - seconds);
  }
  auto operator<=>(const DateTime&) const = default;
  std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
};
