#pragma once
// Draws the game's UI with ImGui's draw lists: images in the look the sprite table gives their
// sprite (shapes, gradients, shadows, icons, title cards) with their fill, texts in the UI
// font with their colour, size, alignment and rich-text colours, the controls' hover, pressed
// and disabled states, and what OnGUI recorded.
#include <string>

#include "app/window/sprite_table.h"
#include "app/window/ui_layout.h"
#include "platform/ui/gui.h"

struct ImDrawList;
struct ImFont;

namespace window {

// What the pointer and keyboard are doing to the UI, for drawing feedback.
struct UiPaintState {
  const GameObject* hovered = nullptr;  // the control under the pointer
  const GameObject* pressed = nullptr;  // held down since the press
  const InputField* editing = nullptr;  // takes the typed text
  std::string editText;                 // what is typed so far
  bool caretOn = false;
};

// The type and the sprite table the window draws with.
struct UiTheme {
  ImFont* text = nullptr;   // the game's texts
  ImFont* bold = nullptr;   // titles, button captions, rich-text bold
  ImFont* label = nullptr;  // small print
  ImFont* icons = nullptr;  // the icon font; null: icons are left out
  const SpriteTable* sprites = nullptr;
};

// How a text is set: heavier for titles and captions, outlined over busy backgrounds.
struct TextLook {
  bool bold = false;
  bool outline = false;
};

void PaintUi(ImDrawList* dl, const UiLayout& layout, const UiPaintState& state,
             const UiTheme& theme);
// OnGUI places things in pixels of the game's screen, which the game may have set smaller
// than the window (its resolution steps): they are scaled to the window.
void PaintGui(ImDrawList* dl, const Gui& gui, int width, int height, int screenWidth,
              int screenHeight, const UiTheme& theme);
// A point of the window in the game's screen pixels (for OnGUI's buttons).
Vector2 WindowToScreen(float x, float y, int width, int height, int screenWidth, int screenHeight);

// Text in a box, wrapped at its width, placed by its anchor; rich-text runs keep their
// colour and size. `size` is in window pixels; `unitScale` turns the game's font units (the
// sizes in markup) into pixels.
void DrawText(ImDrawList* dl, const UiTheme& theme, const PixelBox& box, const PixelBox& clip,
              const std::string& text, bool richText, Color color, float size, float unitScale,
              TextAnchor anchor, TextLook look = {});

// The room an image's icon takes, which its caption keeps clear of.
struct IconRoom {
  float left = 0, top = 0;
};

// Draws one image in its sprite's look: `tint` is the control's state colour, `scale` the
// window's UI scale.
IconRoom DrawSprite(ImDrawList* dl, const UiTheme& theme, const SpriteStyle& style,
                 const Image& image, const PixelBox& box, Color tint, float scale);

// A rounded box with a vertical gradient.
void FillGradient(ImDrawList* dl, const PixelBox& box, float radius, Color top, Color bottom);
// Big bold text with a dark outline, centred on a point.
void DrawCaption(ImDrawList* dl, const UiTheme& theme, const std::string& text, float cx, float cy,
                 float size, Color colour);
// A glyph of the icon font, centred on a point.
void DrawIcon(ImDrawList* dl, const UiTheme& theme, uint32_t icon, float cx, float cy,
              float size, Color color);

// The colour a control's own image is drawn with: lighter under the pointer, darker while
// pressed, greyed when it cannot be used.
Color ButtonTint(bool interactable, bool hovered, bool pressed);

}  // namespace window
