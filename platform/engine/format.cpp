/*
 * Turns numbers and argument lists into display text. FormatArgs walks a pattern and sends each
 * placeholder to Plain, or to FormatNumber when a number comes with a format. FormatNumber reduces
 * the format to digit counts, and Fixed rounds and lays out the digits from them. Fixed splits
 * snprintf's output at '.', so the numeric locale has to use a dot as its decimal point.
 */
#include "platform/engine/format.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace text {

static std::string General(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which snprintf would print as "-0".
  if (v == 0) return "0";
  char buf[64];
  // %g drops trailing zeros and turns to an exponent once the number needs more than `digits`
  // integer digits: with 7, 1234567 stays whole and 12345678 becomes 1.234568e+07.
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  std::string s = buf;
  // C-style exponent "1e-05" becomes "1E-05".
  if (auto e = s.find('e'); e != std::string::npos) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = exp[0];
    std::string num = exp.substr(1);
    while (num.size() > 2 && num[0] == '0') num.erase(0, 1);
    while (num.size() < 2) num.insert(0, "0");
    s = mant + "E" + sign + num;
  }
  return s;
}

// Seven digits hide the noise of widening: 0.1f is 0.10000000149 as a double but prints "0.1".
std::string FloatToString(float v) { return General(static_cast<double>(v), 7); }
std::string DoubleToString(double v) { return General(v, 15); }

// nearbyint follows the current rounding mode; halves go to even under the default one.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Scaling moves the last kept digit to the units place, where std::round takes halves away from
// zero: 1.25 to one decimal goes 12.5, 13, 1.3.
static double RoundAway(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  double scaled = v * scale;
  // Guard against binary noise just below a half (0.15 * 10 = 1.4999999).
  double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
  return r / scale;
}

static std::string Grouped(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<size_t>(i)]);
    // A comma follows when the digits still to come are a multiple of three: in "1234567" after
    // the 1 (6 left) and the 4 (3 left).
    int left = n - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// Prints maxDec decimals, trims zeros down to minDec, then pads the integer part to minInt. With
// 5.5, minInt 2, minDec 0 and maxDec 2: "5.50", "5.5", "05.5".
static std::string Fixed(double v, int minInt, int minDec, int maxDec, bool group) {
  double r = RoundAway(v, maxDec);
  // The sign comes from the rounded value, so -0.4 without decimals prints "0".
  bool neg = r < 0;
  r = std::fabs(r);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", maxDec, r);
  std::string s = buf;
  std::string ip = s, fp;
  if (auto dot = s.find('.'); dot != std::string::npos) {
    ip = s.substr(0, dot);
    fp = s.substr(dot + 1);
  }
  while (static_cast<int>(fp.size()) > minDec && !fp.empty() && fp.back() == '0') fp.pop_back();
  while (ip.size() > 1 && ip[0] == '0') ip.erase(0, 1);
  // With no integer digit required, 0.5 under "#.0" prints ".5".
  if (ip == "0" && minInt == 0) ip.clear();
  while (static_cast<int>(ip.size()) < minInt) ip.insert(0, "0");
  if (group) ip = Grouped(ip);
  std::string out = ip;
  if (!fp.empty()) out += "." + fp;
  if (out.empty()) out = "0";
  bool allZero = out.find_first_not_of("0.,") == std::string::npos;
  if (neg && !allZero) out.insert(0, "-");
  return out;
}

std::string FormatNumber(double v, const std::string& pattern) {
  if (pattern.empty()) return DoubleToString(v);
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
  bool standard = (kind == 'N' || kind == 'F' || kind == 'D') &&
                  pattern.find_first_not_of("0123456789", 1) == std::string::npos;
  if (standard) {
    // For N and F the number counts decimals, 2 if absent; for D it is the least number of digits,
    // so 7.9 under "D3" is cut to 7 and prints "007".
    int n = pattern.size() > 1 ? std::stoi(pattern.substr(1)) : (kind == 'D' ? 0 : 2);
    if (kind == 'D') return Fixed(std::trunc(v), n, 0, 0, false);
    return Fixed(v, 1, n, n, kind == 'N');
  }
  // Custom pattern: literal text around one number of 0 / # / , / . placeholders.
  size_t first = pattern.find_first_of("0#");
  // Without a digit placeholder the pattern is returned as plain text and the value does not
  // appear.
  if (first == std::string::npos) return pattern;
  size_t last = pattern.find_last_of("0#.,");
  std::string prefix = pattern.substr(0, first);
  std::string body = pattern.substr(first, last - first + 1);
  std::string suffix = pattern.substr(last + 1);
  size_t dot = body.find('.');
  std::string ipart = body.substr(0, dot);
  std::string fpart = dot == std::string::npos ? "" : body.substr(dot + 1);
  int minInt = 0;
  bool seenZero = false;
  for (char c : ipart) {
    if (c == '0') seenZero = true;
    // Digits count from the first '0' on, even '#': "#,#00" needs two, "0#" also two.
    if (seenZero && (c == '0' || c == '#')) ++minInt;
  }
  int minDec = 0, maxDec = 0;
  for (char c : fpart) {
    // The last '0' sets how many decimals must show: "0.0##" gives at least 1 and at most 3.
    if (c == '0') minDec = ++maxDec;
    else if (c == '#') ++maxDec;
  }
  bool group = ipart.find(',') != std::string::npos;
  return prefix + Fixed(v, minInt, minDec, maxDec, group) + suffix;
}

static std::string Plain(const Arg& a) {
  if (auto* i = std::get_if<long long>(&a)) return std::to_string(*i);
  // Doubles are narrowed to float for default text, so 0.1 + 0.2 shows as "0.3".
  if (auto* d = std::get_if<double>(&a)) return FloatToString(static_cast<float>(*d));
  if (auto* b = std::get_if<bool>(&a)) return BoolToString(*b);
  return std::get<std::string>(a);
}

std::string FormatArgs(const std::string& pattern, const std::vector<Arg>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out.push_back('}');
      ++i;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string::npos) throw std::invalid_argument("format: unclosed '{' in " + pattern);
    std::string spec = pattern.substr(i + 1, close - i - 1);
    std::string fmt;
    // Splits at the first colon, so the number pattern may hold further colons.
    if (auto colon = spec.find(':'); colon != std::string::npos) {
      fmt = spec.substr(colon + 1);
      spec.resize(colon);
    }
    // stoul throws by itself when the index is not a number, as in "{}".
    size_t index = static_cast<size_t>(std::stoul(spec));
    if (index >= args.size()) throw std::invalid_argument("format: no argument " + spec);
    const Arg& a = args[index];
    if (fmt.empty()) {
      out += Plain(a);
    } else if (auto* iv = std::get_if<long long>(&a)) {
      out += FormatNumber(static_cast<double>(*iv), fmt);
    } else if (auto* dv = std::get_if<double>(&a)) {
      out += FormatNumber(*dv, fmt);
    } else {
      out += Plain(a);
    }
    // Lands on the closing brace; the loop's own increment steps past it.
    i = close;
  }
  return out;
}

}  // namespace text
