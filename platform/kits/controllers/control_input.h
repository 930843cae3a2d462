#pragma once
// The hero's controls read the touch kit first and the engine's keys second, so the keyboard
// plays beside the on-screen stick and buttons.
#include <cmath>
#include <string>

#include "platform/input/input.h"

namespace control_input {

inline float Axis(const std::string& name) {
  float v = TouchInput::GetAxis(name);
  if (std::abs(v) < 0.1f && Input::service().HasAxis(name)) v = Input::GetAxis(name);
  return v;
}
inline bool Held(const std::string& name) {
  const LatchedButton* key = Input::service().FindButton(name);
  return TouchInput::GetButton(name) || (key && key->held());
}
inline bool Pressed(const std::string& name) {
  const LatchedButton* key = Input::service().FindButton(name);
  return TouchInput::GetButtonDown(name) || (key && key->down());
}

}  // namespace control_input
