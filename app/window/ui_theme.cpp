/*
 * Builds the window's look in one pass that needs a current ImGui context. The icon names are
 * parsed first, because the sprite table is loaded against them. The icons that the table and the
 * ads use then decide which glyph ranges the icon font is asked for. Failures go to the error
 * stream and loading carries on.
 */
#include "app/window/ui_theme.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/ad_overlay.h"
#include "platform/engine/data_files.h"

namespace window {
namespace {

// The UI's type from Debian's font packages: the first face found of each weight.
constexpr const char* kRegularFonts[] = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr const char* kBoldFonts[] = {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

template <size_t N>
const char* FirstFont(const char* const (&paths)[N]) {
  for (const char* p : paths)
    if (std::filesystem::exists(p)) return p;
  return nullptr;
}

// Reads at most `limit` bytes: a longer file is cut there without notice, and one that cannot be
// opened gives an empty string.
std::string ReadSmallFile(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace

void UiLook::Load(std::ostream& err) {
  std::string css = ReadSmallFile(kIconNamesPath, 4 << 20);
  std::unordered_map<std::string, uint32_t> icons = ParseIconNames(css);
  if (icons.empty())
    err << "superhero: cannot read the icon names (" << kIconNamesPath << ")" << std::endl;
  std::vector<std::string> problems;
  sprites = SpriteTable::Load(DataPath(kSpriteTableFile), icons, problems);
  for (const std::string& p : problems) err << "superhero: " << p << std::endl;
  // The ads' icons must join the table before the loop below collects glyphs, or the atlas would
  // lack them.
  for (const std::string& name : AdOverlay::IconNames()) sprites.UseIcon(name);
  ImFontGlyphRangesBuilder glyphs;
  // Only the glyphs the table uses go into the atlas.
  for (uint32_t code : sprites.icons()) glyphs.AddChar(static_cast<ImWchar>(code));
  // BuildRanges appends, so ranges left from an earlier load would end the list at their zero
  // terminator.
  iconRanges.clear();
  if (!sprites.icons().empty()) glyphs.BuildRanges(&iconRanges);

  // Inclusive first-last pairs closed by 0; static because the atlas keeps the pointer, not a
  // copy.
  static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190,
                                    0x21FF, 0x2500, 0x25FF, 0x2600, 0x26FF, 0};
  ImGuiIO& io = ImGui::GetIO();
  theme = UiTheme{};
  const char* regular = FirstFont(kRegularFonts);
  const char* bold = FirstFont(kBoldFonts);
  if (regular) {
    theme.label = io.Fonts->AddFontFromFileTTF(regular, 16.0f, nullptr, kRanges);
    theme.text = io.Fonts->AddFontFromFileTTF(regular, 40.0f, nullptr, kRanges);
  }
  if (bold) theme.bold = io.Fonts->AddFontFromFileTTF(bold, 40.0f, nullptr, kRanges);
  if (!theme.label || !theme.text) {
    err << "superhero: no UI font found (install fonts-dejavu-core); using ImGui's own"
        << std::endl;
    // Clearing also drops a bold font already added, so the theme is reset to leave no dangling
    // pointer.
    io.Fonts->Clear();
    theme = UiTheme{};
    theme.label = theme.text = io.Fonts->AddFontDefault();
  }
  if (!iconRanges.empty() && std::filesystem::exists(kIconFontPath)) {
    ImFontConfig config;
    config.GlyphMinAdvanceX = 64.0f;
    theme.icons = io.Fonts->AddFontFromFileTTF(kIconFontPath, 64.0f, &config, iconRanges.Data);
  }
  if (!theme.icons && !iconRanges.empty())
    err << "superhero: no icon font (install fonts-material-design-icons-iconfont); icons are "
           "left out"
        << std::endl;
  // Set last, since each theme reset above nulls it.
  theme.sprites = &sprites;
}

}  // namespace window
