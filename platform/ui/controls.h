#pragma once
// Interactive UI: Button, Slider, InputField, ScrollRect.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/ui_event.h"

// Base of the controls a player can use; a control that is not interactable ignores them.
class Selectable : public Behaviour {
 public:
  bool interactable = true;

  static void Bind(MethodTable<Selectable>& m);
  // Interactable, enabled and on an active object: the player can use it.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  static void Bind(MethodTable<Button>& m);
  // A tap: runs the listeners when the button can be used, else nothing.
  void Click();
};

class Slider;
// A slider's value: assignment clamps to the slider's range and notifies on a change.
class SliderValue {
 public:
  explicit SliderValue(Slider& owner) : owner_(&owner) {}
  SliderValue(const SliderValue&) = delete;
  SliderValue& operator=(const SliderValue& o) { return *this = o.v_; }
  SliderValue& operator=(float v);
  SliderValue& operator+=(float d) { return *this = v_ + d; }
  SliderValue& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }
  float get() const { return v_; }

 private:
  friend class Slider;
  Slider* owner_;
  float v_ = 0;
};
FieldValue ToValue(const SliderValue& v);
std::string FromText(const std::string& text, SliderValue& v);

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderValue value{*this};
  UiEvent<float> onValueChanged;

  static void Bind(MethodTable<Slider>& m);
  // Sets the value (clamped, rounded when whole numbers) without telling the listeners.
  void SetValueWithoutNotify(float v);
  // Where the value sits in the range, 0..1.
  float normalizedValue() const;
  void SetNormalizedValue(float t) { value = minValue + (maxValue - minValue) * t; }

 private:
  friend class SliderValue;
  float Constrain(float v) const;
  void Set(float v, bool notify);
};

class InputField : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;  // 0: no limit
  std::string placeholder;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  static void Bind(MethodTable<InputField>& m);
  // The player typed `entered` and confirmed it: the text is replaced (cut to the limit),
  // then onValueChanged (when it changed) and onEndEdit run. Ignored when not usable.
  void SubmitText(const std::string& entered);
};

// A scrolling view over a content object; positions are 0..1 (0 = left / bottom).
class ScrollRect : public Behaviour {
 public:
  Ref<GameObject> content;
  bool horizontal = true;
  bool vertical = true;
  Vector2 normalizedPosition{0, 1};  // starts at the top, as lists do
  UiEvent<> onValueChanged;

  static void Bind(MethodTable<ScrollRect>& m);
  // Moves the view (clamped to 0..1 on each axis it scrolls) and notifies on a change.
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition.x; }
  float verticalNormalizedPosition() const { return normalizedPosition.y; }
  void SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition.y});
  }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition.x, y}); }
};
