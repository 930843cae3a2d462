/*
 * Turns pointer, wheel and typing events into presses, drags, clicks and text edits on the
 * controls of a laid-out UI. A press is hit-tested against the layout passed in, then goes to an
 * ordinary control, kept in one shared slot with its pointer's id, or to a touch control kept per
 * pointer. Later moves and releases find their target by that id rather than by what lies under
 * the point. Typed text gathers in a separate buffer and reaches the field only on submit, so
 * cancelling leaves the field as it was.
 */
#include "app/window/ui_input.h"

#include <cmath>

namespace window {
namespace {

Selectable* ControlAt(const UiLayout& layout, float x, float y) {
  int hit = HitTest(layout, x, y);
  return hit < 0 ? nullptr : ControlFor(layout.elements[hit]);
}

// The engine's screen pixels, y up, of a window point.
Vector2 ScreenPoint(const Component& c, const UiLayout& layout, float x, float y) {
  // With an 800x600 layout and a 1600x1200 runtime screen, window point (100, 150) becomes (200,
  // 900).
  const Runtime& rt = c.runtime();
  float fx = layout.width > 0 ? static_cast<float>(rt.screenWidth()) / layout.width : 1;
  float fy = layout.height > 0 ? static_cast<float>(rt.screenHeight()) / layout.height : 1;
  return {x * fx, (static_cast<float>(layout.height) - y) * fy};
}

}  // namespace

// Walks back over continuation bytes (10xxxxxx) until the byte that starts the character: for C3
// A9 it passes A9, stops at C3 and returns 2.
size_t LastCharBytes(const std::string& s) {
  size_t n = 0;
  for (size_t i = s.size(); i > 0; --i) {
    ++n;
    if ((static_cast<unsigned char>(s[i - 1]) & 0xC0) != 0x80) break;
  }
  return n;
}

size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool UiInput::PointerDown(const UiLayout& layout, float x, float y, long long pointer) {
  int hit = HitTest(layout, x, y);
  Selectable* control = hit < 0 ? nullptr : ControlFor(layout.elements[hit]);
  // Runs for a press that misses the UI too, as control is null then; a press on the field being
  // edited keeps its text.
  if (editing_ && control != editing_.get()) Submit();  // leaving a field ends its edit
  lastPressed_.reset();
  if (hit < 0) return false;
  lastPressed_ = Ref<GameObject>(control ? &control->gameObject() : layout.elements[hit].object);
  if (!control && PressTouchControl(layout.elements[hit], layout, x, y, pointer)) return true;
  // One control at a time is pressed; a second finger on another does nothing to it.
  if (control && control->IsInteractable() && (!pressed_ || pressedBy_ == pointer)) {
    // A field never fills pressed_, so holding() stays false for it and its release clicks
    // nothing.
    if (auto* field = dynamic_cast<InputField*>(control)) {
      if (editing_.get() != field) BeginEdit(*field);
    } else {
      pressed_ = Ref<GameObject>(&control->gameObject());
      pressedBy_ = pointer;
      if (dynamic_cast<Slider*>(control)) DragSlider(layout, x);
    }
  }
  return true;
}

bool UiInput::PressTouchControl(const UiElement& hit, const UiLayout& layout, float x, float y,
                                long long pointer) {
  for (Transform* t = &hit.object->transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (auto* b = o.GetComponent<TouchButton>(); b && b->isActiveAndEnabled()) {
      // Replaces the hit object PointerDown stored, which may be a mere child of the control.
      lastPressed_ = Ref<GameObject>(&o);
      b->PointerDown();
      touchControls_[pointer] = TouchControl{Ref<TouchButton>(b), {}};
      return true;
    }
    if (auto* j = o.GetComponent<TouchJoystick>(); j && j->isActiveAndEnabled()) {
      lastPressed_ = Ref<GameObject>(&o);
      j->PointerDown(ScreenPoint(*j, layout, x, y));
      touchControls_[pointer] = TouchControl{{}, Ref<TouchJoystick>(j)};
      return true;
    }
    // Checked last, so a touch control on the canvas object itself still counts.
    if (o.GetComponent<Canvas>()) break;
  }
  return false;
}

void UiInput::PointerMove(const UiLayout& layout, float x, float y, long long pointer) {
  if (auto held = touchControls_.find(pointer); held != touchControls_.end())
    if (TouchJoystick* j = held->second.joystick.get()) j->Drag(ScreenPoint(*j, layout, x, y));
  // Only the mouse hovers; a finger's move leaves hovered_ alone.
  if (pointer == kMouse) {
    Selectable* control = ControlAt(layout, x, y);
    hovered_ = control && control->IsInteractable() ? Ref<GameObject>(&control->gameObject())
                                                    : Ref<GameObject>();
  }
  if (pressed_ && pressedBy_ == pointer && pressed_->GetComponent<Slider>()) DragSlider(layout, x);
}

bool UiInput::PointerUp(const UiLayout& layout, float x, float y, long long pointer) {
  if (auto held = touchControls_.find(pointer); held != touchControls_.end()) {
    // Copied and erased first, so the pointer no longer holds the control while its PointerUp
    // runs.
    TouchControl control = held->second;
    touchControls_.erase(held);
    if (TouchButton* b = control.button.get()) b->PointerUp();
    if (TouchJoystick* j = control.joystick.get()) j->PointerUp();
    return true;
  }
  if (!pressed_ || pressedBy_ != pointer) return HitTest(layout, x, y) >= 0;
  GameObject* pressed = pressed_.get();
  // Cleared before the click, so whatever the click sets off sees no press still held.
  pressed_.reset();
  auto* button = pressed->GetComponent<Button>();
  // A press that slides off the button before release is no click.
  if (button && ControlAt(layout, x, y) == button && button->IsInteractable()) {
    button->Click();
    if (onClick) onClick(*button);
  }
  return true;
}

bool UiInput::Wheel(const UiLayout& layout, float x, float y, float dy) {
  // Later elements draw in front, so the front-most scroll view under the point wins, even with an
  // image over it.
  for (size_t i = layout.elements.size(); i > 0; --i) {
    const UiElement& e = layout.elements[i - 1];
    if (!e.scroll || !e.box.Contains(x, y) || !e.clip.Contains(x, y)) continue;
    // Position 1 is the top: dy = 1 takes a vertical view from 0.5 to 0.6. A view that scrolls
    // both ways moves only vertically.
    Vector2 p = e.scroll->normalizedPosition;
    if (e.scroll->vertical)
      p.y += dy * 0.1f;
    else if (e.scroll->horizontal)
      p.x -= dy * 0.1f;
    e.scroll->SetNormalizedPosition(p);
    return true;
  }
  return HitTest(layout, x, y) >= 0;
}

void UiInput::DragSlider(const UiLayout& layout, float x) {
  Slider* slider = pressed_ ? pressed_->GetComponent<Slider>() : nullptr;
  int i = FindElement(layout, pressed_.get());
  if (!slider || i < 0 || !slider->IsInteractable()) return;
  const PixelBox& b = layout.elements[i].box;
  // The handle's radius keeps the ends reachable (as the painter draws the track).
  float r = std::max(6.0f, std::min(b.h * 0.45f, 18.0f * UiScale(layout.height)));
  float span = b.w - 2 * r;
  // For a 200x20 box at UiScale 1, r is 9 and span 182, so a pointer 100 pixels in gives 91 / 182
  // = 0.5. A box too narrow for a track gives 0.
  float t = span > 1 ? (x - b.x - r) / span : 0;
  slider->SetNormalizedValue(Mathf::Clamp01(t));
}

void UiInput::BeginEdit(InputField& field) {
  editing_ = Ref<InputField>(&field);
  editText_ = field.text;
}

void UiInput::TypeText(const std::string& utf8) {
  InputField* field = editing_.get();
  if (!field) return;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the character's length, so the limit counts whole characters: with a
    // limit of 3 and "ab" typed, "éx" adds only "é".
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    if (c < 0x20 || c == 0x7F) {  // no control characters in a field
      i += 1;
      continue;
    }
    if (field->characterLimit > 0 &&
        CharCount(editText_) >= static_cast<size_t>(field->characterLimit))
      break;
    editText_ += utf8.substr(i, n);
    i += n;
  }
}

void UiInput::Backspace() {
  if (editing_ && !editText_.empty()) editText_.resize(editText_.size() - LastCharBytes(editText_));
}

void UiInput::Submit() {
  InputField* field = editing_.get();
  // The edit is over and the buffer empty before SubmitText runs, so an edit begun during that
  // call is not wiped afterwards.
  editing_.reset();
  std::string text;
  text.swap(editText_);
  if (field) field->SubmitText(text);
}

void UiInput::Cancel() {
  editing_.reset();
  editText_.clear();
}

void UiInput::Forget() {
  hovered_.reset();
  pressed_.reset();
  lastPressed_.reset();
  // Held touch controls are dropped without a PointerUp, and the edit is cancelled rather than
  // submitted.
  touchControls_.clear();
  Cancel();
}

UiPaintState UiInput::PaintState(double seconds) const {
  UiPaintState s;
  s.hovered = hovered_.get();
  s.pressed = pressed_.get();
  s.editing = editing_.get();
  s.editText = editText_;
  // The caret blinks once a second: on at 3.2 s, off at 3.7 s.
  s.caretOn = std::fmod(seconds, 1.0) < 0.55;
  return s;
}

}  // namespace window
