/*
 * Each frame this polls five named touch buttons and passes any change to the static pedal state
 * of PlayerDriveInput. The state from the last frame is kept in the component, and both the change
 * test in Update and the release in OnDisable rely on it.
 */
#include "platform/kits/vehicles/vehicle_pedals.h"

#include "platform/input/input.h"
#include "platform/kits/driving/player_drive_input.h"

void VehiclePedals::Bind(MethodTable<VehiclePedals>& m) {
  m.Field("accelButton", &VehiclePedals::accelButton);
  m.Field("reverseButton", &VehiclePedals::reverseButton);
  m.Field("leftButton", &VehiclePedals::leftButton);
  m.Field("rightButton", &VehiclePedals::rightButton);
  m.Field("handBrakeButton", &VehiclePedals::handBrakeButton);
}

void VehiclePedals::Update() {
  auto held = [](const std::string& name) {
    // A button the scene does not have reads as not held.
    return TouchInput::ButtonExists(name) && TouchInput::GetButton(name);
  };
  bool accel = held(accelButton), reverse = held(reverseButton), left = held(leftButton),
       right = held(rightButton), hand = held(handBrakeButton);
  // Only changes are handed on, so a script or the keys can drive while no button is held.
  if (accel != accel_) PlayerDriveInput::accelFwd = accel ? 1.0f : 0.0f;
  if (reverse != reverse_) PlayerDriveInput::accelBack = reverse ? 1.0f : 0.0f;
  // Left and right held together give 1 - 1 = 0; letting go of left then gives 1.
  if (left != left_ || right != right_)
    PlayerDriveInput::steerAmount = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (hand != hand_) PlayerDriveInput::brake = hand;
  accel_ = accel, reverse_ = reverse, left_ = left, right_ = right, hand_ = hand;
}

void VehiclePedals::OnDisable() {
  // A pedal held when the controls go away is let go.
  if (accel_) PlayerDriveInput::accelFwd = 0.0f;
  if (reverse_) PlayerDriveInput::accelBack = 0.0f;
  if (left_ || right_) PlayerDriveInput::steerAmount = 0.0f;
  if (hand_) PlayerDriveInput::brake = false;
  accel_ = reverse_ = left_ = right_ = hand_ = false;
}
