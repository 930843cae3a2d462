/*
 * Places UI rectangles by resolving each against its parent area, then converts the result to
 * window pixels.
 */
#include "platform/ui/layout.h"

void Canvas::Bind(MethodTable<Canvas>& m) { m.Field("sortingOrder", &Canvas::sortingOrder); }

void UiRect::Bind(MethodTable<UiRect>& m) {
  m.Field("x", &UiRect::x);
  m.Field("y", &UiRect::y);
  m.Field("w", &UiRect::w);
  m.Field("h", &UiRect::h);
  m.Field("order", &UiRect::order);
  m.Field("absolute", &UiRect::absolute);
}

UiRect::Box UiRect::screenBox() const {
  Box parentBox;  // the whole screen
  if (!absolute) {
    // Stops at the nearest ancestor with a UiRect, whose own call resolves those above it. With x
    // and w of 0.5 in both parent and child, the child gets x 0.75, w 0.25.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
      if (auto* p = t->gameObject().GetComponent<UiRect>()) {
        parentBox = p->screenBox();
        break;
      }
    }
  }
  return Box{parentBox.x + x * parentBox.w, parentBox.y + y * parentBox.h, w * parentBox.w,
             h * parentBox.h};
}

UiRect::Box UiRect::pixelBox(int screenWidth, int screenHeight) const {
  Box b = screenBox();
  const float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
  // Flips y to the top edge: y 0, h 0.25 on 100 pixels starts at 75.
  return Box{b.x * sw, (1.0f - b.y - b.h) * sh, b.w * sw, b.h * sh};
}
