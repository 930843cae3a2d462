/*
 * Boxes resolve by recursion up the transform tree, each scaled into its nearest placed
 * ancestor's, and become pixels last. Panels join a shared list on waking; the cover test scans it
 * before walking the object's ancestors. Results are computed afresh on each call.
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
  // Flipping y starts from the top edge: y 0.1, h 0.2 on 1000 pixels gives 700.
  return Box{b.x * sw, (1.0f - b.y - b.h) * sh, b.w * sw, b.h * sh};
}

void ModalPanel::Bind(MethodTable<ModalPanel>&) {}

void ModalPanel::Awake() {
  auto& all = all_.get();
  // Dead references leave the list only here, so readers must test each one.
  std::erase_if(all, [](const Ref<ModalPanel>& p) { return !p; });
  all.push_back(Ref<ModalPanel>(this));
}

bool ModalPanel::open() const { return enabled() && gameObject().activeInHierarchy(); }

bool ModalPanel::AnyOpen() {
  for (const Ref<ModalPanel>& p : all_.get())
    if (p && p->open()) return true;
  return false;
}

ModalPanel* ModalPanel::Holding(const GameObject& o) {
  // A closed panel does not end the walk; an open one further up still counts.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* p = t->gameObject().GetComponent<ModalPanel>(); p && p->open()) return p;
  return nullptr;
}

bool ModalPanel::Covers(const GameObject& o) { return AnyOpen() && !Holding(o); }
