/*
 * Turns input and assignments into changes of a control's state and tells its listeners. A new
 * value is cleaned and compared with the stored one, then written before the change event runs, so
 * a listener reading the control sees the new state. A slider's value hands assignments back to
 * its owner, which constrains them.
 */
#include "platform/ui/controls.h"

#include <cmath>

void Selectable::Bind(MethodTable<Selectable>& m) {
  m.Field("interactable", &Selectable::interactable);
}

// ---------------------------------------------------------------- Button

void Button::Bind(MethodTable<Button>& m) {
  m.Inherit<Selectable>();
  m.Add("Click", &Button::Click);
}

void Button::Click() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------- Slider

SliderValue& SliderValue::operator=(float v) {
  owner_->Set(v, true);
  return *this;
}

FieldValue ToValue(const SliderValue& v) { return field_detail::ToValue(v.get()); }
// Text that fails to parse leaves the slider as it was; a parsed number goes through the
// assignment above, so listeners hear of a change.
std::string FromText(const std::string& text, SliderValue& v) {
  float f = 0;
  std::string err = field_detail::FromText(text, f);
  if (err.empty()) v = f;
  return err;
}

void Slider::Bind(MethodTable<Slider>& m) {
  m.Inherit<Selectable>();
  m.Field("minValue", &Slider::minValue);
  m.Field("maxValue", &Slider::maxValue);
  m.Field("wholeNumbers", &Slider::wholeNumbers);
  m.Field("value", &Slider::value);
  m.Add("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

float Slider::Constrain(float v) const {
  // NaN has no place in an ordering, so it is replaced before the clamp compares it.
  if (std::isnan(v)) v = minValue;
  // A range given the wrong way round still clamps between its two ends.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  // Compared after constraining: in a 0..1 range with the value at 1, setting 5 gives 1 again and
  // no event. A listener that assigns the same value back also stops here.
  if (v == value.v_) return;
  value.v_ = v;
  if (notify) onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Equal ends would divide by zero below.
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value.v_ - minValue) / (maxValue - minValue));
}

// ---------------------------------------------------------------- InputField

void InputField::Bind(MethodTable<InputField>& m) {
  m.Inherit<Selectable>();
  m.Field("text", &InputField::text);
  m.Field("characterLimit", &InputField::characterLimit);
  m.Field("placeholder", &InputField::placeholder);
  m.Add("SubmitText", &InputField::SubmitText);
}

namespace {
// Cuts to at most `limit` characters without splitting a UTF-8 sequence.
std::string CutToCharacters(const std::string& s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // continuation byte
    // Tested at a character's first byte, so the cut falls between characters: with limit 2, "aéb"
    // (four bytes) is cut at index 3, leaving "aé".
    if (count++ == limit) return s.substr(0, i);
  }
  return s;
}
}  // namespace

void InputField::SubmitText(const std::string& entered) {
  if (!IsInteractable()) return;
  std::string next = CutToCharacters(entered, characterLimit);
  // Compared after the cut, so extra characters beyond the limit alone do not count as a change.
  bool changed = next != text;
  text = next;
  if (changed) onValueChanged.Invoke(text);
  onEndEdit.Invoke(text);
}

// ---------------------------------------------------------------- ScrollRect

void ScrollRect::Bind(MethodTable<ScrollRect>& m) {
  m.Field("content", &ScrollRect::content);
  m.Field("horizontal", &ScrollRect::horizontal);
  m.Field("vertical", &ScrollRect::vertical);
  m.Add("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  m.Add("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  // Starts from the current position so that an axis that does not scroll keeps its value.
  Vector2 next = normalizedPosition;
  if (horizontal) next.x = Mathf::Clamp01(std::isnan(p.x) ? 0.0f : p.x);
  if (vertical) next.y = Mathf::Clamp01(std::isnan(p.y) ? 0.0f : p.y);
  if (next == normalizedPosition) return;
  normalizedPosition = next;
  onValueChanged.Invoke();
}
