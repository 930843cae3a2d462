#pragma once
// The hero's controls read the touch kit first and the engine's keys second, so the keyboard
// plays beside the on-screen stick and buttons.
#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/render/render.h"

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

// The stick as a direction on the ground, relative to the main camera (world axes without
// one), at most 1 long.
inline Vector3 CameraStick() {
  Vector3 forward = Vector3::forward(), right = Vector3::right();
  if (Camera* cam = Camera::main()) {
    forward = cam->transform().forward();
    right = cam->transform().right();
  }
  forward.y = right.y = 0;
  forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward();
  right = right.sqrMagnitude() > 1e-6f ? right.normalized() : Vector3::right();
  Vector3 stick = right * Axis("Horizontal") + forward * Axis("Vertical");
  if (stick.magnitude() > 1) stick = stick.normalized();
  return stick;
}

}  // namespace control_input
