#pragma once
// The text formats of the game's screens and log: a float's default text, rounding, and
// composite patterns such as "{0:0.0} ms ({1:0.} fps)" or "{0:00}:{1:00}".
#include <string>
#include <variant>
#include <vector>

namespace text {

// A float's default text: up to 7 significant digits, no trailing zeros, no decimal point
// for whole numbers ("3", "0.5", "1E-05").
std::string FloatToString(float v);
std::string DoubleToString(double v);  // up to 15 significant digits
// Rounds to the nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4).
int RoundHalfEven(double v);
// "True" / "False", as the game's log writes booleans.
inline const char* BoolToString(bool b) { return b ? "True" : "False"; }

using Arg = std::variant<long long, double, std::string, bool>;

// One value through a custom numeric pattern ("00", "0.0", "0.", "#,0", "0.##") or a
// standard one ("N0", "F2", "D2"); halves round away from zero, as such patterns do.
std::string FormatNumber(double v, const std::string& pattern);

// Composite format: "{index}" or "{index:pattern}"; "{{" and "}}" are braces.
std::string FormatArgs(const std::string& pattern, const std::vector<Arg>& args);

template <class T>
Arg ToArg(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return Arg{v};
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return Arg{static_cast<long long>(v)};
  else if constexpr (std::is_floating_point_v<T>) return Arg{static_cast<double>(v)};
  else return Arg{std::string(v)};
}

template <class... A>
std::string Format(const std::string& pattern, const A&... args) {
  return FormatArgs(pattern, std::vector<Arg>{ToArg(args)...});
}

}  // namespace text
