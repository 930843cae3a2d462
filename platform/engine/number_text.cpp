#include "platform/engine/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text {

std::string ShortestDouble(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that still read back as the same double.
  char buf[48];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  // buf is [-]d[.ddd]e(+|-)XX
  std::string s = buf;
  std::string sign = s[0] == '-' ? "-" : "";
  size_t e = s.find('e');
  std::string digits;
  for (size_t i = sign.size(); i < e; ++i)
    if (s[i] != '.') digits.push_back(s[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = std::atoi(s.c_str() + e + 1);

  std::string sci = sign + digits.substr(0, 1);
  if (digits.size() > 1) sci += "." + digits.substr(1);
  std::string exp = std::to_string(std::abs(exponent));
  if (exp.size() < 2) exp.insert(0, "0");
  sci += (exponent < 0 ? "e-" : "e+") + exp;

  std::string fixed = sign;
  const int n = static_cast<int>(digits.size());
  if (exponent >= 0) {
    if (n <= exponent + 1) {
      // A whole number in plain notation is written exactly, as printf's %.0f does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
      fixed += whole;
    } else {
      fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
  } else {
    fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return fixed.size() <= sci.size() ? fixed : sci;
}

bool ParseDouble(std::string_view text, double& out) {
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (body.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(body.front());
  const char lower = static_cast<char>(std::tolower(first));
  if (!std::isdigit(first) && first != '.' && lower != 'i' && lower != 'n') return false;
  // strtod reads hex; from_chars stops at the 'x', so the whole text is not a number.
  if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  // strtod flags subnormal results too; only an overflow or an underflow to zero is out of range.
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
  out = v;
  return true;
}

}  // namespace text
