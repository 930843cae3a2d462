/*
 * Turns marked-up text into runs of one style each, and reads colour values. Parse walks the text
 * with two parallel stacks, the styles in force and the names of the open tags. At each opening
 * bracket it lets ApplyTag try the tag on copies of both; only a recognised tag makes it emit the
 * text gathered so far and adopt the copies. Strip joins the text of those runs, so it drops
 * exactly the tags Parse recognises.
 */
#include "platform/ui/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace rich_text {
namespace {
// The complete style at one nesting depth, not a change from the outer one: a tag copies the top,
// alters one field and pushes the result, so closing it is a plain pop.
struct Style {
  bool bold = false, italic = false;
  std::optional<Color> color;
  int size = 0;
};

struct NamedColor {
  const char* name;
  Color color;
};
constexpr NamedColor kNamed[] = {
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"green", {0, 0.502f, 0, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}},
    {"gray", {0.502f, 0.502f, 0.502f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", {0.502f, 0, 0, 1}},
    {"navy", {0, 0, 0.502f, 1}},
    {"olive", {0.502f, 0.502f, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.502f, 0, 0.502f, 1}},
    {"red", {1, 0, 0, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"teal", {0, 0.502f, 0.502f, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // tolower needs a value in the range of unsigned char, and a plain char may be negative.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unquote(std::string v) {
  // A lone or mismatched quote stays in the value.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

// One tag at `pos` (which holds '<'): applies it to the stack and returns its length, or
// 0 when the text there is not a tag we know (it is then shown as typed).
size_t ApplyTag(const std::string& s, size_t pos, std::vector<Style>& stack,
                std::vector<std::string>& open) {
  size_t close = s.find('>', pos);
  if (close == std::string::npos) return 0;
  std::string body = s.substr(pos + 1, close - pos - 1);
  if (body.empty()) return 0;
  // Counts both brackets: a b tag opening at 4 closes at 6 and gives 3.
  const size_t length = close - pos + 1;
  if (body[0] == '/') {
    std::string name = body.substr(1);
    // Only the innermost tag can close: with b and then i open, a closing b is refused and stays
    // as text.
    if (open.empty() || open.back() != name) return 0;
    open.pop_back();
    stack.pop_back();
    return length;
  }
  std::string name = body, value;
  if (auto eq = body.find('='); eq != std::string::npos) {
    name = body.substr(0, eq);
    value = Unquote(body.substr(eq + 1));
  }
  Style next = stack.back();
  if (name == "b" && value.empty()) {
    next.bold = true;
  } else if (name == "i" && value.empty()) {
    next.italic = true;
  } else if (name == "color") {
    auto c = ParseColor(value);
    if (!c) return 0;
    next.color = c;
  } else if (name == "size") {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a number from 1 to 1000: 12px stops at the p and is refused.
    if (value.empty() || *end != '\0' || n <= 0 || n > 1000) return 0;
    next.size = static_cast<int>(n);
  } else {
    return 0;
  }
  // Both pushes come together, after every check, which keeps the style stack one entry longer
  // than the open names.
  stack.push_back(next);
  open.push_back(name);
  return length;
}
}  // namespace

std::optional<Color> ParseColor(const std::string& value) {
  if (value.empty()) return std::nullopt;
  if (value[0] == '#') {
    const size_t n = value.size() - 1;
    if (n != 6 && n != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour: #FF8000 yields 255, 128 and 0, or
    // about 1, 0.502, 0, 1.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
      int hi = HexDigit(value[1 + 2 * i]), lo = HexDigit(value[2 + 2 * i]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
  }
  std::string lower;
  for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNamed)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

std::vector<Run> Parse(const std::string& markup) {
  std::vector<Run> runs;
  // The default style at the bottom is never popped, because a closing tag needs an open name to
  // match.
  std::vector<Style> stack{Style{}};
  std::vector<std::string> open;
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    const Style& st = stack.back();
    runs.push_back(Run{current, st.bold, st.italic, st.color, st.size});
    current.clear();
  };
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] == '<') {
      // Tags change the style: what came before belongs to the old one.
      std::vector<Style> trial = stack;
      std::vector<std::string> trialOpen = open;
      if (size_t n = ApplyTag(markup, i, trial, trialOpen)) {
        // Must precede the swap, since flush reads the style from the top of the old stack.
        flush();
        stack.swap(trial);
        open.swap(trialOpen);
        i += n;
        continue;
      }
    }
    current += markup[i++];
  }
  flush();
  return runs;
}

std::string Strip(const std::string& markup) {
  std::string out;
  for (const Run& r : Parse(markup)) out += r.text;
  return out;
}

}  // namespace rich_text
