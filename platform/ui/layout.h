#pragma once
// Where UI goes: a Canvas groups it, a UiRect places one object on the screen.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/run_static.h"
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

// A panel that takes the screen while it is up (the phone, an ad break, a result, a pause, a
// mode offer). An open one draws above every other piece of UI, and the controls outside the
// open panels (buttons, touch keys, sticks, sliders, fields) neither draw nor take input; the
// world markers keep out of its way. Closing it (deactivating its object) gives the screen
// back as it stands then, so whatever the game switched meanwhile is what comes back.
class ModalPanel : public Behaviour {
 public:
  static void Bind(MethodTable<ModalPanel>& m);

  void Awake() override;

  // This panel is up: its object active in the hierarchy and the component enabled.
  bool open() const;
  // Some modal panel is up.
  static bool AnyOpen();
  // The open modal panel that holds `o` (o itself or an ancestor), or null.
  static ModalPanel* Holding(const GameObject& o);
  // Whether an open modal panel covers `o`: one is up and o is not inside an open one.
  static bool Covers(const GameObject& o);

 private:
  static inline RunStatic<std::vector<Ref<ModalPanel>>> all_{"ModalPanel.all"};
};
