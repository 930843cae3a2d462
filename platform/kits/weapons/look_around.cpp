/*
 * Adds the look input to a yaw and a pitch in degrees each frame, then rebuilds the local rotation
 * from the pose stored in Awake and those two angles. Rebuilding it, rather than turning the
 * object a little further, lets no rounding error build up and keeps the limits measured from the
 * starting pose.
 */
#include "platform/kits/weapons/look_around.h"

#include "platform/input/input.h"

void LookAround::Bind(MethodTable<LookAround>& m) {
  m.Add("ResetAim", &LookAround::ResetAim);
  m.Field("SensitivityX", &LookAround::SensitivityX, {Unit::Degrees, 0, 30});
  m.Field("SensitivityY", &LookAround::SensitivityY, {Unit::Degrees, 0, 30});
  m.Field("MinimumX", &LookAround::MinimumX, {Unit::Degrees, -360, 360});
  m.Field("MaximumX", &LookAround::MaximumX, {Unit::Degrees, -360, 360});
  m.Field("MinimumY", &LookAround::MinimumY, {Unit::Degrees, -90, 90});
  m.Field("MaximumY", &LookAround::MaximumY, {Unit::Degrees, -90, 90});
  m.Field("axisX", &LookAround::axisX);
  m.Field("axisY", &LookAround::axisY);
  m.Field("aimButton", &LookAround::aimButton);
  m.Field("stickAxisX", &LookAround::stickAxisX);
  m.Field("stickAxisY", &LookAround::stickAxisY);
  m.Field("StickSpeed", &LookAround::StickSpeed, {Unit::DegreesPerSecond, 0, 1000});
  m.Field("rotationX", &LookAround::rotationX);
  m.Field("rotationY", &LookAround::rotationY);
}

namespace {
// Keeps a free-turning yaw in -360..360 so it never loses precision.
float WrapFree(float a, float lo, float hi) {
  // Wrapping by two whole turns keeps the heading: 365 becomes 725, then 5, then -355, which faces
  // the same way. Narrower limits clamp instead.
  if (lo <= -360 && hi >= 360) return Mathf::Repeat(a + 360, 720) - 360;
  return Mathf::Clamp(a, lo, hi);
}
}  // namespace

void LookAround::Update() {
  const bool aiming = aimButton.empty() || TouchInput::GetButton(aimButton);
  auto look = [&](const std::string& axis, const std::string& stick, float sensitivity) {
    float turn = 0;
    if (aiming && !axis.empty()) turn += TouchInput::GetAxis(axis) * sensitivity;
    // The stick gives a rate, so it is scaled by the frame time, unlike the look axis. The size of
    // the sensitivity does not change its speed; zero switches it off.
    if (!stick.empty() && sensitivity != 0)
      turn += TouchInput::GetAxis(stick) * StickSpeed * Time::deltaTime();
    return turn;
  };
  if (SensitivityX != 0) rotationX = WrapFree(rotationX + look(axisX, stickAxisX, SensitivityX), MinimumX, MaximumX);
  if (SensitivityY != 0)
    rotationY = Mathf::Clamp(rotationY + look(axisY, stickAxisY, SensitivityY), MinimumY, MaximumY);
  // Yaw comes before pitch in the product, so the pitch turns about the right axis as already
  // yawed and the object never rolls. The minus makes a positive rotationY look up.
  transform().SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationX, Vector3::up()) *
                               Quaternion::AngleAxis(-rotationY, Vector3::right()));
}

void LookAround::ResetAim() {
  rotationX = rotationY = 0;
  transform().SetLocalRotation(originalRotation);
}
