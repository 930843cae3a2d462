#pragma once
// Draws the game's UI with ImGui's draw lists: images as coloured rectangles with their fill
// (and their sprite's name until art exists), texts with their colour, size, alignment and
// rich-text colours, the controls' state, and what OnGUI recorded.
#include <string>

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

struct UiFonts {
  ImFont* text = nullptr;   // the game's texts
  ImFont* label = nullptr;  // sprite names and other small print
};

void PaintUi(ImDrawList* dl, const UiLayout& layout, const UiPaintState& state,
             const UiFonts& fonts);
// OnGUI places things in pixels of the game's screen, which the game may have set smaller
// than the window (its resolution steps): they are scaled to the window.
void PaintGui(ImDrawList* dl, const Gui& gui, int width, int height, int screenWidth,
              int screenHeight, const UiFonts& fonts);
// A point of the window in the game's screen pixels (for OnGUI's buttons).
Vector2 WindowToScreen(float x, float y, int width, int height, int screenWidth, int screenHeight);

// Text in a box, wrapped at its width, placed by its anchor; rich-text runs keep their
// colour and size. `size` is in window pixels; `unitScale` turns the game's font units (the
// sizes in markup) into pixels.
void DrawText(ImDrawList* dl, ImFont* font, const PixelBox& box, const PixelBox& clip,
              const std::string& text, bool richText, Color color, float size, float unitScale,
              TextAnchor anchor);

// What an image looks like until its art exists: a colour of its own for each sprite name
// (white when it has none), times the image's colour.
Color SpriteStandIn(const std::string& sprite);
Color ImageColour(const Image& image);

// The colour a button's own image is drawn with (the engine's colour tint).
Color ButtonTint(bool interactable, bool hovered, bool pressed);

}  // namespace window
