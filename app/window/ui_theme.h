#pragma once
// The window's look, loaded once its ImGui context exists: the sprite table, the icon glyphs
// it and the ads use, and the UI fonts in ImGui's atlas. Problems are reported, never fatal:
// a missing font falls back to ImGui's own, a missing icon font leaves the icons out.
#include <ostream>

#include <imgui.h>

#include "app/window/sprite_table.h"
#include "app/window/ui_painter.h"

namespace window {

// The loaded look. It stays where it was loaded: the theme points into the table and the
// font atlas reads the glyph ranges when it is built.
struct UiLook {
  SpriteTable sprites;
  UiTheme theme;
  ImVector<ImWchar> iconRanges;

  UiLook() = default;
  UiLook(const UiLook&) = delete;
  UiLook& operator=(const UiLook&) = delete;

  void Load(std::ostream& err);
};

}  // namespace window
