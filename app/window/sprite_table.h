#pragma once
// How the game's sprites look without art: each sprite name of the scene data maps, in
// data/ui/sprites.json, to a shape, a colour or gradient, an icon glyph from the icon font and
// an optional caption. An object's name may refine its sprite's look (the Play button is
// green, Exit red), and a text that is only a word such as "Coins" may stand as its icon.
// A name that is not in the table still draws, in a colour of its own, and is remembered so
// the developer overlay can list it.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math.h"

namespace window {

// In the data folder (see platform/engine/data_files.h).
inline constexpr const char* kSpriteTableFile = "ui/sprites.json";
// Debian's Material Design icon font and the style sheet that names its glyphs.
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
inline constexpr const char* kIconNamesPath =
    "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css";

enum class SpriteShape { Rect, Rounded, Pill, Circle, None };
enum class SpritePattern { None, Skyline, Rays, Dots, Stripes };
enum class IconPlace { Center, Left, Top };

struct SpriteStyle {
  SpriteShape shape = SpriteShape::Rounded;
  Color top = Color::white(), bottom = Color::white();  // a vertical gradient
  std::optional<Color> edge;
  float radius = 0.18f;  // of the shorter side, for Rounded
  bool shadow = false;
  bool gloss = false;  // a light band over the upper half
  uint32_t icon = 0;   // codepoint in the icon font; 0: none
  std::string iconName;
  Color iconColor = Color::white();
  float iconSize = 0.6f;  // of the shorter side
  IconPlace iconPlace = IconPlace::Center;
  float iconY = -1;  // where the icon's centre sits, from the top (0..1); -1: by iconPlace
  std::string caption;  // drawn large inside (title cards)
  Color captionColor = Color::white();
  float captionSize = 0.25f;  // of the height
  float captionY = -1;        // the caption's centre from the top (0..1); -1: below the icon
  std::string subtitle;
  SpritePattern pattern = SpritePattern::None;
  Color patternColor{0, 0, 0, 0.25f};
  bool mapped = false;  // false: a stand-in for an unknown name
};

// A word shown as an icon (the balances' "Coins" and "Gems").
struct LabelIcon {
  uint32_t icon = 0;
  Color color = Color::white();
};

// Glyph names of the icon font from its style sheet (".material-icons.lock:before {
// content: "\e897"; }"); names that begin with a digit carry a leading underscore there.
std::unordered_map<std::string, uint32_t> ParseIconNames(std::string_view css);

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> ParseColour(std::string_view text);

class SpriteTable {
 public:
  // Reads the table; every problem (bad JSON, a bad value, an unknown icon name) is added to
  // `problems` with the key at fault and that entry keeps the built-in look. Never throws.
  static SpriteTable Parse(std::string_view json,
                           const std::unordered_map<std::string, uint32_t>& icons,
                           std::vector<std::string>& problems);
  // Parse of a file; a missing file is a problem too.
  static SpriteTable Load(const std::string& path,
                          const std::unordered_map<std::string, uint32_t>& icons,
                          std::vector<std::string>& problems);

  // The look of an image: the object's entry over the sprite's; an unknown sprite gets a
  // rounded panel in a colour of its own and is remembered in unmapped().
  // The reference stays valid as long as the table (looks are worked out once per pair).
  const SpriteStyle& Style(const std::string& objectName, const std::string& sprite) const;
  bool Has(const std::string& sprite) const { return FindSprite(sprite) != nullptr; }
  const LabelIcon* LabelFor(const std::string& text) const;
  // The colour a material's texture stands for in the world (its name or a pattern such as
  // "HeroSkin*"), or none.
  std::optional<Color> TextureColour(const std::string& texture) const;
  // Sprite names asked for that the table does not hold, for the developer overlay.
  const std::set<std::string>& unmapped() const { return unmapped_; }
  size_t size() const { return sprites_.size(); }
  // An icon of the font by its name (0 when unknown); the window's own looks use these too.
  uint32_t Icon(const std::string& name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? 0 : it->second;
  }
  // Every icon the table names, for the font atlas.
  const std::set<uint32_t>& icons() const { return used_; }

 private:
  const SpriteStyle* FindSprite(const std::string& sprite) const;

  std::unordered_map<std::string, uint32_t> icons_;
  std::map<std::string, SpriteStyle> sprites_;
  // An object's refinement: the fields it sets, applied over its sprite's style.
  std::map<std::string, nlohmann::json> objects_;
  std::map<std::string, LabelIcon> labels_;
  std::map<std::string, Color> textures_;
  mutable std::map<std::pair<std::string, std::string>, SpriteStyle> resolved_;
  mutable std::set<std::string> unmapped_;
  std::set<uint32_t> used_;
 public:
  // Icons the window draws on its own (ads, overlays) join the atlas through here.
  void UseIcon(const std::string& name) {
    if (uint32_t c = Icon(name)) used_.insert(c);
  }
};

// The colour a sprite with no entry is drawn in: a colour of its own for each name.
Color StandInColour(const std::string& sprite);

}  // namespace window
