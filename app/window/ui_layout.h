#pragma once
// Where the game's UI sits on the window and what a pointer hits: every active Canvas in
// drawing order (sorting order, then creation), each tree depth first with siblings by their
// UiRect order, clipped by scroll views. The painter draws this list front to back; input
// walks it back to front. An open modal panel is laid out after everything else, and the
// controls outside the open modal panels are left out. No drawing here, so it is the part
// tests can check.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace window {

// A rectangle in window pixels, y down.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  PixelBox Intersect(const PixelBox& o) const;
};

struct UiElement {
  GameObject* object = nullptr;
  PixelBox box;   // where the object is placed
  PixelBox clip;  // what of it can be seen (scroll views cut their content)
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  InputField* input = nullptr;
  ScrollRect* scroll = nullptr;
  TouchButton* touchButton = nullptr;  // the touch kit's on-screen controls
  TouchJoystick* joystick = nullptr;
  int canvas = 0;  // index of its canvas in drawing order
  // Takes the pointer: a graphic or a control. Clicks go to the control on it or its parents.
  bool raycastTarget = false;
};

struct UiLayout {
  int width = 0, height = 0;
  std::vector<UiElement> elements;  // back to front
};

UiLayout LayoutUi(Runtime& rt, int width, int height);

// The front-most element under the point that takes the pointer, or -1.
int HitTest(const UiLayout& layout, float x, float y);

// The control a hit on `element` goes to: a Button, Slider or InputField on the element's
// object or the nearest parent that has one (within its canvas). Null when none.
Selectable* ControlFor(const UiElement& element);

// The element of the object, or -1.
int FindElement(const UiLayout& layout, const GameObject* object);

// The scale the window applies to font sizes: the game's UI is laid out for 720 rows.
inline float UiScale(int height) { return height > 0 ? static_cast<float>(height) / 720.0f : 1; }

}  // namespace window
