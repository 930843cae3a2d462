/*
 * Converts between seconds since 1970 and calendar fields, and reads the clock through the current
 * Runtime. FromCivil uses DaysFromCivil, and the date getters use its inverse, CivilFromDays.
 * FloorDiv rounds down rather than toward zero, which keeps the time of day and the milliseconds
 * non-negative before 1970. A DateTime carries no zone: Now just shifts the count by the runtime's
 * offset.
 */
#include "platform/engine/datetime.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/runtime.h"

namespace {
// Days from 1970-01-01 to y-m-d (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March, so January and February count to the year before and a leap day falls
  // last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, 146097 days. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080;
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term keeps day 146096, the era's
  // final leap day, in year 399: 145999 / 365, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March as 0, so 10 and 11 are January and February of the next civil year.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

DateTime DateTime::FromMilliseconds(int64_t ms) {
  // -1 ms becomes second -1 with 999 ms, keeping milliseconds within 0 to 999.
  return DateTime{FloorDiv(ms, 1000), static_cast<int>(ms - FloorDiv(ms, 1000) * 1000)};
}

DateTime DateTime::UtcNow() {
  Runtime* rt = Runtime::Current();
  // With no current runtime the result is 1970-01-01 00:00:00.
  return rt ? FromMilliseconds(rt->utcNowMilliseconds()) : DateTime{};
}

DateTime DateTime::Now() {
  Runtime* rt = Runtime::Current();
  return rt ? FromMilliseconds(rt->utcNowMilliseconds() + rt->utcOffsetSeconds() * 1000)
            : DateTime{};
}

DateTime DateTime::AddSeconds(double s) const {
  // NaN has to leave here: it would satisfy the first negated comparison below and end at
  // MinValue.
  if (std::isnan(s)) return *this;
  const double lo = static_cast<double>(MinValue().TotalMilliseconds());
  const double hi = static_cast<double>(kMaxMilliseconds);
  double ms = static_cast<double>(TotalMilliseconds()) + std::round(s * 1000.0);
  // Limits are tested as doubles before the cast, because converting an out-of-range double to
  // int64_t is undefined.
  if (!(ms > lo)) return FromMilliseconds(MinValue().TotalMilliseconds());
  if (!(ms < hi)) return FromMilliseconds(kMaxMilliseconds);
  return FromMilliseconds(static_cast<int64_t>(ms));
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  // Fields are not checked. Hour 24 rolls into the next day, but the month must be 1 to 12.
  return DateTime{DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                      86400 +
                  hour * 3600 + minute * 60 + second};
}

bool DateTime::Parse(const std::string& text, DateTime& out) {
  // Exact digits only: sscanf would also take signs, blanks and short fields.
  auto digits = [&](size_t at, size_t n, int& value) {
    if (at + n > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, s = 0;
  // Fixing the length first keeps the direct indexing below, up to text[16], in bounds.
  if (text.size() != 10 && text.size() != 19) return false;
  if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
      !digits(8, 2, d))
    return false;
  if (text.size() == 19 && (text[10] != 'T' || !digits(11, 2, h) || text[13] != ':' ||
                            !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s)))
    return false;
  // The month is tested before DaysInMonth is asked. Hours, minutes and seconds need only upper
  // limits, as `digits` accepts no sign.
  if (y < kMinYear || y > kMaxYear || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) ||
      h > 23 || mi > 59 || s > 59)
    return false;
  // `out` is written only once the whole text has passed.
  out = FromCivil(y, mo, d, h, mi, s);
  return true;
}

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DateTime::DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return d;
}
// Measured from the floored start of the day: second -1 gives 86399 / 3600 = 23.
int DateTime::Hour() const { return static_cast<int>((seconds - FloorDiv(seconds, 86400) * 86400) / 3600); }
int DateTime::Minute() const { return static_cast<int>((seconds - FloorDiv(seconds, 3600) * 3600) / 60); }
int DateTime::Second() const { return static_cast<int>(seconds - FloorDiv(seconds, 60) * 60); }
int DateTime::DayOfYear() const {
  int y = Year();
  return static_cast<int>(FloorDiv(seconds, 86400) - DaysFromCivil(y, 1, 1)) + 1;
}
int DateTime::DayOfWeek() const {
  int64_t days = FloorDiv(seconds, 86400);
  // Adding 11 keeps the sum positive for negative days: day 0 gives 4, Thursday, and day -1 gives
  // 10 % 7 = 3.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                Minute(), Second());
  return buf;
}
