#pragma once
// The pointer and the keyboard on the game's UI: presses go to the front-most image or control
// under the pointer (so panels cover what is under them); a button clicks when released over
// itself, a slider follows the pointer, an input field takes typed text until Enter. Several
// pointers (the mouse, each finger) press at once: each holds its own touch control, so one
// finger keeps the stick while another presses Jump.
#include <functional>
#include <map>
#include <string>

#include "app/window/ui_layout.h"
#include "app/window/ui_painter.h"

namespace window {

class UiInput {
 public:
  // Each returns whether the UI took the event (the game's own input does not see it then).
  // `pointer` tells the presses apart: kMouse, or a finger's own number.
  static constexpr long long kMouse = -1;
  bool PointerDown(const UiLayout& layout, float x, float y, long long pointer = kMouse);
  void PointerMove(const UiLayout& layout, float x, float y, long long pointer = kMouse);
  bool PointerUp(const UiLayout& layout, float x, float y, long long pointer = kMouse);
  bool Wheel(const UiLayout& layout, float x, float y, float dy);
  // True while a press that started on the UI is held.
  bool holding() const { return pressed_ || !touchControls_.empty(); }
  // What the last press went to: a control, a touch control, or the panel that covers the
  // point; null when it missed the UI.
  GameObject* lastPressed() const { return lastPressed_.get(); }

  // Typing into the field being edited.
  bool editing() const { return static_cast<bool>(editing_); }
  void TypeText(const std::string& utf8);
  void Backspace();
  void Submit();  // Enter: the field takes the text and ends its edit
  void Cancel();  // Escape: the typed text is dropped
  void Forget();  // the app restarted: nothing held, nothing edited

  UiPaintState PaintState(double seconds) const;

  // Runs after every button click (the click sound).
  std::function<void(Button&)> onClick;

 private:
  void DragSlider(const UiLayout& layout, float x);
  void BeginEdit(InputField& field);
  // The touch kit's controls under a press, on the hit object or its parents.
  bool PressTouchControl(const UiElement& hit, const UiLayout& layout, float x, float y,
                         long long pointer);

  // The touch kit's control each pointer holds.
  struct TouchControl {
    Ref<TouchButton> button;
    Ref<TouchJoystick> joystick;
  };

  Ref<GameObject> hovered_, pressed_, lastPressed_;
  long long pressedBy_ = kMouse;  // the pointer that pressed `pressed_`
  std::map<long long, TouchControl> touchControls_;
  Ref<InputField> editing_;
  std::string editText_;
};

// Bytes of the last UTF-8 character of `s` (0 for an empty string).
size_t LastCharBytes(const std::string& s);
// Characters in a UTF-8 string.
size_t CharCount(const std::string& s);

}  // namespace window
