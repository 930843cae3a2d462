/*
 * Merges the stored pedal state with the input axes into a fresh DriveControls on each call, with
 * throttle and steering held to their ranges. Pedals and FromStick only read, and FromStick leaves
 * the stored pedals out altogether; a pedal keeps its value until it is set again or ReleasePedals
 * clears it.
 */
#include "platform/kits/driving/player_drive_input.h"

#include <algorithm>

#include "platform/input/input.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

DriveControls PlayerDriveInput::Pedals() {
  // Either pedal, on the screen or on the keys; forward wins when both are held.
  const float vertical = Input::GetAxis("Vertical");
  const float fwd = std::max(std::max(accelFwd.get(), 0.0f), vertical);
  const float back = std::max(std::max(accelBack.get(), 0.0f), -vertical);
  DriveControls c;
  // back can't go below 0, so with nothing held the throttle rests at zero; fwd 0 and back 0.4
  // give -0.4.
  c.throttle = fwd > 0 ? Clamp01(fwd) : -Clamp01(back);
  c.steer = std::clamp(steerAmount.get() + Input::GetAxis("Horizontal"), -1.0f, 1.0f);
  c.handBrake = brake.get() || Input::GetButton("Jump");
  c.boost = shift.get();
  return c;
}

DriveControls PlayerDriveInput::FromStick(const Stick& names) {
  auto axis = [](const std::string& n) { return n.empty() ? 0.0f : TouchInput::GetAxis(n); };
  auto held = [](const std::string& n) { return !n.empty() && TouchInput::GetButton(n); };
  DriveControls c;
  c.throttle = axis(names.throttleAxis);
  c.steer = axis(names.steerAxis);
  c.climb = (held(names.climbButton) ? 1.0f : 0.0f) - (held(names.descendButton) ? 1.0f : 0.0f);
  return c.Clamped();
}

void PlayerDriveInput::ReleasePedals() {
  accelFwd = 0.0f;
  accelBack = 0.0f;
  steerAmount = 0.0f;
  shift = false;
  brake = false;
}
