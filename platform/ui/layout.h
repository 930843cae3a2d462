#pragma once
// Where UI goes: a Canvas groups it, a UiRect places one object on the screen.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

// The root of a UI tree; canvases with a higher sortingOrder draw on top.
class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;

  static void Bind(MethodTable<Canvas>& m);
};

// Normalized screen rectangle: x, y is the lower-left corner, w, h the size, all in 0..1 of
// the parent area with y pointing up. The parent area is the nearest ancestor's UiRect, or
// the whole screen when there is none or when `absolute` is set. Within a canvas, later
// siblings draw over earlier ones; `order` moves an object in front (higher) or behind.
class UiRect : public Component {
 public:
  float x = 0, y = 0, w = 1, h = 1;
  int order = 0;
  bool absolute = false;

  UiRect() = default;
  UiRect(float x_, float y_, float w_, float h_, int order_ = 0)
      : x(x_), y(y_), w(w_), h(h_), order(order_) {}
  // From the lower-left and upper-right corners.
  static UiRect Corners(float xMin, float yMin, float xMax, float yMax, int order = 0) {
    return UiRect(xMin, yMin, xMax - xMin, yMax - yMin, order);
  }
  // Placements are passed around as values by scene code: a copy takes the placement only
  // (it is a new, unattached component), and assigning one to an attached UiRect moves it.
  UiRect(const UiRect& o)
      : Component(), x(o.x), y(o.y), w(o.w), h(o.h), order(o.order), absolute(o.absolute) {}
  UiRect& operator=(const UiRect& o) {
    x = o.x, y = o.y, w = o.w, h = o.h, order = o.order, absolute = o.absolute;
    return *this;
  }

  static void Bind(MethodTable<UiRect>& m);

  struct Box {
    float x = 0, y = 0, w = 1, h = 1;
    bool Contains(float px, float py) const {
      return px >= x && px <= x + w && py >= y && py <= y + h;
    }
  };
  // The rectangle on the screen, in 0..1 with y up, after the parents' placement.
  Box screenBox() const;
  // The same in pixels with y down (what a window draws), for a screen of the given size.
  Box pixelBox(int screenWidth, int screenHeight) const;
};
