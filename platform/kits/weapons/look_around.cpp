/*
 * Adds each frame's look input to two running angles and rebuilds the local rotation from the pose
 * stored in Awake, so rounding errors do not pile up in the pose itself. An axis with zero
 * sensitivity or an empty name keeps its angle.
 */
#include "platform/kits/weapons/look_around.h"

#include "platform/input/input.h"

void LookAround::Bind(MethodTable<LookAround>& m) {
  m.Add("ResetAim", &LookAround::ResetAim);
  m.Field("SensitivityX", &LookAround::SensitivityX);
  m.Field("SensitivityY", &LookAround::SensitivityY);
  m.Field("MinimumX", &LookAround::MinimumX);
  m.Field("MaximumX", &LookAround::MaximumX);
  m.Field("MinimumY", &LookAround::MinimumY);
  m.Field("MaximumY", &LookAround::MaximumY);
  m.Field("axisX", &LookAround::axisX);
  m.Field("axisY", &LookAround::axisY);
  m.Field("rotationX", &LookAround::rotationX);
  m.Field("rotationY", &LookAround::rotationY);
}

namespace {
// Keeps a free-turning yaw in -360..360 so it never loses precision.
float WrapFree(float a, float lo, float hi) {
  // Wraps by two whole turns, so the pose does not jump: 365 becomes Repeat(725, 720) - 360 =
  // -355, the same heading.
  if (lo <= -360 && hi >= 360) return Mathf::Repeat(a + 360, 720) - 360;
  return Mathf::Clamp(a, lo, hi);
}
}  // namespace

void LookAround::Update() {
  if (SensitivityX != 0 && !axisX.empty())
    rotationX = WrapFree(rotationX + TouchInput::GetAxis(axisX) * SensitivityX, MinimumX, MaximumX);
  if (SensitivityY != 0 && !axisY.empty())
    rotationY = Mathf::Clamp(rotationY + TouchInput::GetAxis(axisY) * SensitivityY, MinimumY,
                             MaximumY);
  // Yaw comes before pitch, so pitch tilts about the already yawed right axis and adds no roll;
  // the minus makes a positive rotationY look up.
  transform().SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationX, Vector3::up()) *
                               Quaternion::AngleAxis(-rotationY, Vector3::right()));
}

void LookAround::ResetAim() {
  rotationX = rotationY = 0;
  transform().SetLocalRotation(originalRotation);
}
