#include "app/window/ui_layout.h"

#include <algorithm>

namespace window {
namespace {

struct ScrollContext {
  ScrollRect* scroll = nullptr;
  PixelBox view;  // the scroll view's box, before any offset
};

class Walker {
 public:
  Walker(UiLayout& out) : out_(out), modalOpen_(ModalPanel::AnyOpen()) {}

  void Visit(GameObject& o, const PixelBox& area, float dx, float dy, const PixelBox& clip,
             ScrollContext scroll, int canvas) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    // An open modal panel waits for the end, so it draws over everything else.
    if (modalOpen_ && lifting_) {
      if (auto* m = o.GetComponent<ModalPanel>(); m && m->open()) {
        lifted_.push_back({&o, area, dx, dy, clip, scroll, canvas});
        return;
      }
    }
    // The controls under it neither draw nor take the pointer (their captions go with them).
    if (modalOpen_ && IsControl(o) && !ModalPanel::Holding(o)) return;
    PixelBox natural = area;
    if (auto* r = o.GetComponent<UiRect>()) {
      PixelBox parent = r->absolute ? screen() : area;
      // y up inside the parent: the rectangle's top is the parent's top minus what lies above.
      natural.x = parent.x + r->x * parent.w;
      natural.w = r->w * parent.w;
      natural.h = r->h * parent.h;
      natural.y = parent.y + (1.0f - r->y - r->h) * parent.h;
      // The object's own scale grows or shrinks its rectangle about the centre (button
      // effects pulse this way); children are placed in the scaled rectangle.
      Vector3 s = o.transform().localScale();
      if (s.x != 1.0f || s.y != 1.0f) {
        float w = natural.w * std::max(0.0f, s.x), h = natural.h * std::max(0.0f, s.y);
        natural.x += (natural.w - w) / 2;
        natural.y += (natural.h - h) / 2;
        natural.w = w;
        natural.h = h;
      }
    }
    if (scroll.scroll && scroll.scroll->content.get() == &o) {
      // The content slides under the view: position 1 shows its top (or left edge 0).
      Vector2 p = scroll.scroll->normalizedPosition;
      if (scroll.scroll->vertical && natural.h > scroll.view.h) {
        float top = scroll.view.y - (1.0f - p.y) * (natural.h - scroll.view.h);
        dy += top - natural.y;
      }
      if (scroll.scroll->horizontal && natural.w > scroll.view.w) {
        float left = scroll.view.x - p.x * (natural.w - scroll.view.w);
        dx += left - natural.x;
      }
      scroll = {};
    }
    PixelBox box{natural.x + dx, natural.y + dy, natural.w, natural.h};

    UiElement e;
    e.object = &o;
    e.box = box;
    e.clip = clip;
    e.canvas = canvas;
    if (auto* i = o.GetComponent<Image>(); i && i->enabled()) e.image = i;
    if (auto* t = o.GetComponent<Text>(); t && t->enabled()) e.text = t;
    e.button = o.GetComponent<Button>();
    e.slider = o.GetComponent<Slider>();
    e.input = o.GetComponent<InputField>();
    e.scroll = o.GetComponent<ScrollRect>();
    if (e.scroll && !e.scroll->enabled()) e.scroll = nullptr;
    e.touchButton = o.GetComponent<TouchButton>();
    e.joystick = o.GetComponent<TouchJoystick>();
    // Images and controls take the pointer; texts do not, so a wide label never hides the
    // buttons under it (a caption's hit lands on its button's image anyway).
    e.raycastTarget = e.image || e.button || e.slider || e.input || e.touchButton || e.joystick;
    if (e.image || e.text || e.button || e.slider || e.input || e.scroll || e.touchButton ||
        e.joystick)
      out_.elements.push_back(e);

    PixelBox childClip = clip;
    if (e.scroll) {
      childClip = clip.Intersect(box);
      // Both boxes before the offsets, which the view and its content share.
      scroll = ScrollContext{e.scroll, natural};
    }

    // Later siblings draw over earlier ones; `order` moves one in front or behind.
    std::vector<Transform*> children = o.transform().children();
    std::stable_sort(children.begin(), children.end(), [](Transform* a, Transform* b) {
      auto order = [](Transform* t) {
        auto* r = t->gameObject().GetComponent<UiRect>();
        return r ? r->order : 0;
      };
      return order(a) < order(b);
    });
    for (Transform* child : children)
      Visit(child->gameObject(), natural, dx, dy, childClip, scroll, canvas);
  }

  PixelBox screen() const {
    return PixelBox{0, 0, static_cast<float>(out_.width), static_cast<float>(out_.height)};
  }

  // The open modal panels, in the order they were met, over all the rest.
  void VisitLifted() {
    lifting_ = false;
    for (size_t i = 0; i < lifted_.size(); ++i) {
      const Lifted l = lifted_[i];
      Visit(*l.object, l.area, l.dx, l.dy, l.clip, l.scroll, l.canvas);
    }
  }

 private:
  struct Lifted {
    GameObject* object;
    PixelBox area;
    float dx, dy;
    PixelBox clip;
    ScrollContext scroll;
    int canvas;
  };
  static bool IsControl(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<InputField>() ||
           o.GetComponent<TouchButton>() || o.GetComponent<TouchJoystick>();
  }

  UiLayout& out_;
  bool modalOpen_ = false;
  bool lifting_ = true;
  std::vector<Lifted> lifted_;
};

bool HasCanvasAbove(const GameObject& o) {
  for (Transform* t = o.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

PixelBox PixelBox::Intersect(const PixelBox& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  return PixelBox{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiLayout LayoutUi(Runtime& rt, int width, int height) {
  UiLayout layout;
  layout.width = width;
  layout.height = height;
  std::vector<Canvas*> canvases;
  for (Canvas* c : rt.FindObjectsOfType<Canvas>())
    if (c->enabled() && !HasCanvasAbove(c->gameObject())) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Walker walker(layout);
  PixelBox screen = walker.screen();
  for (size_t i = 0; i < canvases.size(); ++i)
    walker.Visit(canvases[i]->gameObject(), screen, 0, 0, screen, {}, static_cast<int>(i));
  walker.VisitLifted();
  return layout;
}

int HitTest(const UiLayout& layout, float x, float y) {
  for (int i = static_cast<int>(layout.elements.size()) - 1; i >= 0; --i) {
    const UiElement& e = layout.elements[i];
    if (e.raycastTarget && e.box.Contains(x, y) && e.clip.Contains(x, y)) return i;
  }
  return -1;
}

Selectable* ControlFor(const UiElement& element) {
  for (Transform* t = &element.object->transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (auto* b = o.GetComponent<Button>()) return b;
    if (auto* s = o.GetComponent<Slider>()) return s;
    if (auto* f = o.GetComponent<InputField>()) return f;
    if (o.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

int FindElement(const UiLayout& layout, const GameObject* object) {
  for (size_t i = 0; i < layout.elements.size(); ++i)
    if (layout.elements[i].object == object) return static_cast<int>(i);
  return -1;
}

}  // namespace window
