#include "app/window/sprite_table.h"

#include "platform/engine/json_file.h"

#include <fmt/format.h>

#include <cmath>
#include <cctype>

namespace window {
namespace {

using nlohmann::json;

// The file is small and edited by hand; anything past this is not a sprite table.
constexpr size_t kMaxTableBytes = 1 << 20;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits as 0..1; -1 when they are not hex.
float HexByte(std::string_view s) {
  // The caller must pass two characters, as nothing here checks the length. "80" gives 128 / 255,
  // about 0.5.
  int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
  return hi < 0 || lo < 0 ? -1.0f : static_cast<float>(hi * 16 + lo) / 255.0f;
}

// Reads one field of a style entry into `s`; false (with the reason) when its value is bad.
bool ApplyField(const std::string& key, const json& v,
                const std::unordered_map<std::string, uint32_t>& icons, SpriteStyle& s,
                std::string& why) {
  // Takes the value as a parameter, unlike the two helpers below, because "fill" also passes it
  // the elements of an array. `out` is written only on success.
  auto colour = [&](const json& j, Color& out) {
    std::optional<Color> c = j.is_string() ? ParseColour(j.get<std::string>()) : std::nullopt;
    if (!c) {
      why = "a colour \"#rrggbb\" or \"#rrggbbaa\"";
      return false;
    }
    out = *c;
    return true;
  };
  // The reason given is the range itself: a radius of 0.6 is refused with "a number from 0 to
  // 0.5".
  auto fraction = [&](float& out, float lo, float hi) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
        v.get<double>() > hi) {
      why = fmt::format("a number from {:g} to {:g}", lo, hi);
      return false;
    }
    out = v.get<float>();
    return true;
  };
  auto text = [&](std::string& out) {
    if (!v.is_string()) {
      why = "a string";
      return false;
    }
    out = v.get<std::string>();
    return true;
  };
  if (key == "shape") {
    static const std::map<std::string, SpriteShape> kShapes{{"rect", SpriteShape::Rect},
                                                            {"rounded", SpriteShape::Rounded},
                                                            {"pill", SpriteShape::Pill},
                                                            {"circle", SpriteShape::Circle},
                                                            {"none", SpriteShape::None}};
    // A value that is no string is treated like an unknown name, so both get the same message.
    auto it = v.is_string() ? kShapes.find(v.get<std::string>()) : kShapes.end();
    if (it == kShapes.end()) {
      why = "one of rect, rounded, pill, circle, none";
      return false;
    }
    s.shape = it->second;
    return true;
  }
  if (key == "fill") {
    // The top may already be set when the bottom turns out bad; ApplyEntry passes a copy and drops
    // it on failure, so no half-changed fill survives.
    if (v.is_array() && v.size() == 2) return colour(v[0], s.top) && colour(v[1], s.bottom);
    if (v.is_array()) {
      why = "a colour or two of them (top, bottom)";
      return false;
    }
    if (!colour(v, s.top)) return false;
    // One colour fills both ends, which also replaces a bottom colour inherited from the sprite's
    // look.
    s.bottom = s.top;
    return true;
  }
  if (key == "edge") {
    Color c;
    if (!colour(v, c)) return false;
    s.edge = c;
    return true;
  }
  if (key == "radius") return fraction(s.radius, 0, 0.5f);
  if (key == "shadow" || key == "gloss") {
    if (!v.is_boolean()) {
      why = "true or false";
      return false;
    }
    (key == "shadow" ? s.shadow : s.gloss) = v.get<bool>();
    return true;
  }
  if (key == "icon") {
    std::string name;
    if (!text(name)) return false;
    // An empty name takes the icon away, so an object's entry can remove the one its sprite
    // brings.
    if (name.empty()) {
      s.icon = 0;
      s.iconName.clear();
      return true;
    }
    auto it = icons.find(name);
    // Names are checked against the icon font's list; if that list is empty, every icon but the
    // empty one is refused.
    if (it == icons.end()) {
      why = "an icon of the icon font (\"" + name + "\" is not one)";
      return false;
    }
    s.icon = it->second;
    s.iconName = name;
    return true;
  }
  if (key == "iconColor") return colour(v, s.iconColor);
  if (key == "iconSize") return fraction(s.iconSize, 0.05f, 2);
  if (key == "iconAt") {
    std::string place;
    if (!text(place)) return false;
    if (place == "center")
      s.iconPlace = IconPlace::Center;
    else if (place == "left")
      s.iconPlace = IconPlace::Left;
    else if (place == "top")
      s.iconPlace = IconPlace::Top;
    else {
      why = "one of center, left, top";
      return false;
    }
    return true;
  }
  if (key == "iconY") return fraction(s.iconY, 0, 1);
  if (key == "captionY") return fraction(s.captionY, 0, 1);
  if (key == "caption") return text(s.caption);
  if (key == "subtitle") return text(s.subtitle);
  if (key == "captionColor") return colour(v, s.captionColor);
  if (key == "captionSize") return fraction(s.captionSize, 0.02f, 1);
  if (key == "pattern") {
    static const std::map<std::string, SpritePattern> kPatterns{
        {"none", SpritePattern::None},   {"skyline", SpritePattern::Skyline},
        {"rays", SpritePattern::Rays},   {"dots", SpritePattern::Dots},
        {"stripes", SpritePattern::Stripes}};
    auto it = v.is_string() ? kPatterns.find(v.get<std::string>()) : kPatterns.end();
    if (it == kPatterns.end()) {
      why = "one of none, skyline, rays, dots, stripes";
      return false;
    }
    s.pattern = it->second;
    return true;
  }
  if (key == "patternColor") return colour(v, s.patternColor);
  if (key == "comment") return true;  // notes for whoever edits the file
  // Reached only by a key that no branch above took. This list is what the file's editor gets to
  // see, so a new field belongs here as well as in a branch.
  why = "a known field (shape, fill, edge, radius, shadow, gloss, icon, iconColor, iconSize, "
        "iconAt, iconY, caption, captionY, subtitle, captionColor, captionSize, pattern, "
        "patternColor)";
  return false;
}

// Applies an entry one field at a time, each on a copy of the style, so a bad field is reported
// and skipped while the others still count. With a radius of 0.2 and a fill of "#ff0000" and
// "oops", the radius is set and the fill stays as it was. `problems` may be null when the entry
// was reported on before.
void ApplyEntry(const std::string& where, const json& entry,
                const std::unordered_map<std::string, uint32_t>& icons, SpriteStyle& style,
                std::vector<std::string>* problems) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    SpriteStyle trial = style;
    std::string why;
    if (ApplyField(it.key(), it.value(), icons, trial, why))
      style = trial;
    else if (problems)
      problems->push_back(where + "." + it.key() + ": expected " + why);
  }
}

}  // namespace

// The whole name has to match, and case counts. For "*UnlockButton" and "HeroUnlockButton" the
// star first takes nothing, then grows by one letter at each mismatch until it holds "Hero" and
// the rest fits.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  // '*' matches any run of characters; iterative, with one backtrack point.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // The star is tested before the plain comparison, so a '*' in the pattern is never taken as a
    // literal one. A later star replaces the backtrack point; going back to an earlier one could
    // not find a match this one misses.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p, ++n;
    } else if (star != std::string_view::npos) {
      // Go back to just after the star and let it take one more character of the name. `mark` only
      // grows, so the loop ends.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; what is left of the pattern may only have been stars, which match nothing
  // as well.
  return p == pattern.size();
}

// Reads rules of the form .material-icons.NAME:before { content: "\e5ca"; } and maps NAME to the
// code point. It is a search for this one form, not a CSS parser; a rule that differs is passed
// over.
std::unordered_map<std::string, uint32_t> ParseIconNames(std::string_view css) {
  std::unordered_map<std::string, uint32_t> names;
  constexpr std::string_view kClass = ".material-icons.";
  for (size_t at = css.find(kClass); at != std::string_view::npos; at = css.find(kClass, at)) {
    // Moved past the class name before any check, so a `continue` below goes on to the next rule
    // instead of finding this one again.
    at += kClass.size();
    size_t end = at;
    while (end < css.size() && (std::isalnum(static_cast<unsigned char>(css[end])) || css[end] == '_'))
      ++end;
    std::string name(css.substr(at, end - at));
    if (css.substr(end, 8) != ":before ") continue;
    size_t content = css.find("content:", end);
    size_t close = css.find('}', end);
    // Keeps the search inside this rule, so a rule without content does not borrow the next one's.
    // With no closing brace `close` is npos, the largest value, and the test still works.
    if (content == std::string_view::npos || content > close) continue;
    size_t quote = css.find("\\", content);
    if (quote == std::string_view::npos || quote > close) continue;
    uint32_t code = 0;
    size_t k = quote + 1, digits = 0;
    // A CSS escape has at most six hex digits. "e5ca" is built up digit by digit to 0xe5ca, 58826.
    for (; k < css.size() && std::isxdigit(static_cast<unsigned char>(css[k])) && digits < 6; ++k, ++digits)
      code = code * 16 + static_cast<uint32_t>(HexDigit(css[k]));
    if (digits < 2 || name.empty()) continue;
    // A CSS class cannot start with a plain digit, so the style sheet puts an underscore in front;
    // "_3d_rotation" becomes "3d_rotation".
    if (name.size() > 1 && name[0] == '_' && std::isdigit(static_cast<unsigned char>(name[1])))
      name.erase(0, 1);
    // If a name comes twice, the first code point stays.
    names.emplace(std::move(name), code);
  }
  return names;
}

std::optional<Color> ParseColour(std::string_view t) {
  // The length is settled first, so each substr below gives HexByte its two characters. "#ff8000"
  // becomes 1, about 0.5, 0 and an alpha of 1.
  if (t.size() != 7 && t.size() != 9) return std::nullopt;
  if (t[0] != '#') return std::nullopt;
  float r = HexByte(t.substr(1, 2)), g = HexByte(t.substr(3, 2)), b = HexByte(t.substr(5, 2));
  float a = t.size() == 9 ? HexByte(t.substr(7, 2)) : 1.0f;
  if (r < 0 || g < 0 || b < 0 || a < 0) return std::nullopt;
  return Color{r, g, b, a};
}

Color StandInColour(const std::string& sprite) {
  if (sprite.empty()) return Color::white();
  // FNV-1a, so a sprite looks the same on every machine; soft colours of middle brightness.
  uint32_t h = 2166136261u;
  // The product is meant to wrap at 32 bits; unsigned arithmetic makes that well defined.
  for (unsigned char c : sprite) h = (h ^ c) * 16777619u;
  // From hue, saturation and value to RGB: `hue` is the sixth of the colour circle plus a
  // fraction. With h % 360 = 90 it is 1.5; at v = 0.6, c is 0.27, x 0.135 and m 0.33, and row 1
  // gives 0.465, 0.6, 0.33.
  float hue = static_cast<float>(h % 360) / 60.0f;
  float s = 0.45f, v = 0.5f + static_cast<float>((h >> 12) % 25) / 100.0f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
  const float* p = rgb[std::min(5, static_cast<int>(hue))];
  return {p[0] + m, p[1] + m, p[2] + m, 1};
}

SpriteTable SpriteTable::Parse(std::string_view text,
                               const std::unordered_map<std::string, uint32_t>& icons,
                               std::vector<std::string>& problems) {
  SpriteTable table;
  // Set before the early returns: Style needs the icon names later, when it applies the objects'
  // entries.
  table.icons_ = icons;
  JsonDocument parsed = ParseJson(text, "");
  if (!parsed.ok) {
    problems.push_back(parsed.error);
    return table;
  }
  const json& doc = parsed.value;
  if (!doc.is_object()) {
    problems.push_back("not a JSON object");
    return table;
  }
  // The document is const, and its operator[] needs a key that exists, so contains() is asked
  // first here and for the sections below.
  if (doc.contains("textures")) {
    const json& textures = doc["textures"];
    if (!textures.is_object()) problems.push_back("textures: expected an object of named colours");
    for (auto it = textures.begin(); textures.is_object() && it != textures.end(); ++it) {
      std::optional<Color> c =
          it.value().is_string() ? ParseColour(it.value().get<std::string>()) : std::nullopt;
      if (c)
        table.textures_[it.key()] = *c;
      else
        problems.push_back("textures." + it.key() + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
  }
  for (const char* section : {"sprites", "objects", "labels"}) {
    if (!doc.contains(section)) continue;
    const json& entries = doc[section];
    if (!entries.is_object()) {
      problems.push_back(std::string(section) + ": expected an object of named entries");
      continue;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      std::string where = std::string(section) + "." + it.key();
      if (!it.value().is_object()) {
        problems.push_back(where + ": expected an object");
        continue;
      }
      // Sections are told apart by their first letter: sprites, objects, and labels as the rest.
      // Another section would need a letter of its own and a branch.
      if (section[0] == 's') {
        SpriteStyle style;
        style.mapped = true;
        ApplyEntry(where, it.value(), icons, style, &problems);
        // used_ gathers the code points of the icons that were accepted, here and in the two
        // branches below.
        if (style.icon) table.used_.insert(style.icon);
        table.sprites_[it.key()] = style;
      } else if (section[0] == 'o') {
        // Checked once here; applied over the sprite's look when it is drawn.
        SpriteStyle scratch;
        ApplyEntry(where, it.value(), icons, scratch, &problems);
        if (scratch.icon) table.used_.insert(scratch.icon);
        // Kept as JSON, not as a style: only the fields written in the entry may override the
        // sprite's look, and a finished style could not tell a default from a given value.
        table.objects_[it.key()] = it.value();
      } else {
        SpriteStyle style;
        json icon = it.value().value("icon", json());
        ApplyEntry(where, it.value(), icons, style, &problems);
        // A label without a usable icon is left out. A name the font lacks was already reported by
        // ApplyEntry, so only a missing or null icon is reported here.
        if (!style.icon) {
          if (icon.is_null()) problems.push_back(where + ".icon: expected an icon");
          continue;
        }
        table.used_.insert(style.icon);
        table.labels_[it.key()] = LabelIcon{style.icon, style.iconColor};
      }
    }
  }
  return table;
}

SpriteTable SpriteTable::Load(const std::string& path,
                              const std::unordered_map<std::string, uint32_t>& icons,
                              std::vector<std::string>& problems) {
  TextFile file = ReadTextFile(path, kMaxTableBytes);
  if (!file.ok) {
    problems.push_back(file.missing ? "cannot read " + path : file.error);
    SpriteTable t;
    t.icons_ = icons;
    return t;
  }
  // Collected apart from the caller's list, so the path goes in front of this file's problems
  // only.
  std::vector<std::string> found;
  SpriteTable t = Parse(file.text, icons, found);
  for (std::string& p : found) problems.push_back(path + ": " + p);
  return t;
}

const SpriteStyle& SpriteTable::Style(const std::string& objectName,
                                      const std::string& sprite) const {
  auto key = std::make_pair(objectName, sprite);
  // Each pair of object and sprite is worked out once; the pattern search and the JSON are not
  // gone through again at every draw.
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  SpriteStyle style;
  if (sprite.empty()) {
    // No sprite: a plain rectangle in the image's colour, as the engine draws it.
    style.shape = SpriteShape::Rect;
    style.mapped = true;
  } else if (const SpriteStyle* found = FindSprite(sprite)) {
    // A copy, because the object's entry is laid over it below and the sprite's shared look must
    // not change.
    style = *found;
  } else {
    // Unknown: still a panel, in a colour of its own.
    Color c = StandInColour(sprite);
    style.top = {std::min(1.0f, c.r * 1.1f), std::min(1.0f, c.g * 1.1f),
                 std::min(1.0f, c.b * 1.1f), 1};
    style.bottom = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1};
    style.edge = Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1};
    unmapped_.insert(sprite);
  }
  // The object's own entry, else the longest pattern ("*UnlockButton") that matches its name.
  // "object/sprite" is that object while it shows that sprite (an image that changes its
  // sprite, as the start screen's does).
  const nlohmann::json* refine = nullptr;
  // Just one entry is applied: "object/sprite" beats the object's name, and that beats a pattern.
  // Entries do not add up, so an exact one must repeat what it wants from a pattern.
  if (auto it = objects_.find(objectName + "/" + sprite); it != objects_.end()) {
    refine = &it->second;
  } else if (auto it2 = objects_.find(objectName); it2 != objects_.end()) {
    refine = &it2->second;
  } else {
    // For "HeroUnlockButton", "*UnlockButton" (13 characters) wins over "*Button" (7). With equal
    // lengths the first one met stays. Patterns are compared with the object's name alone, without
    // the sprite.
    size_t best = 0;
    for (const auto& [pattern, entry] : objects_)
      if (pattern.size() > best && pattern.find('*') != std::string::npos &&
          GlobMatch(pattern, objectName)) {
        best = pattern.size();
        refine = &entry;
      }
  }
  // No list is passed: Parse has already reported this entry's bad fields, and they are skipped
  // here again.
  if (refine) ApplyEntry("", *refine, icons_, style, nullptr);
  return resolved_.emplace(std::move(key), std::move(style)).first->second;
}

// The colour for a texture, by exact name and then by the longest pattern, or nothing when neither
// fits; unlike Style it makes up no colour and records no unknown name.
std::optional<Color> SpriteTable::TextureColour(const std::string& texture) const {
  if (texture.empty()) return std::nullopt;
  if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
  const Color* best = nullptr;
  size_t length = 0;
  for (const auto& [pattern, colour] : textures_)
    if (pattern.size() > length && pattern.find('*') != std::string::npos &&
        GlobMatch(pattern, texture)) {
      length = pattern.size();
      best = &colour;
    }
  if (best) return *best;
  return std::nullopt;
}

// Points into the table, or is null when no entry fits. An exact name wins even over a longer
// pattern, and a key without '*' is never tried as a pattern.
const SpriteStyle* SpriteTable::FindSprite(const std::string& sprite) const {
  if (auto it = sprites_.find(sprite); it != sprites_.end()) return &it->second;
  // A family of sprites ("SkinSprite*"): the longest pattern that matches.
  const SpriteStyle* best = nullptr;
  size_t length = 0;
  for (const auto& [pattern, style] : sprites_)
    if (pattern.size() > length && pattern.find('*') != std::string::npos &&
        GlobMatch(pattern, sprite)) {
      length = pattern.size();
      best = &style;
    }
  return best;
}

// Labels are found by their exact text, without patterns; null means the label has no icon. The
// pointer leads into the table and must not outlive it.
const LabelIcon* SpriteTable::LabelFor(const std::string& text) const {
  auto it = labels_.find(text);
  return it == labels_.end() ? nullptr : &it->second;
}

}  // namespace window
