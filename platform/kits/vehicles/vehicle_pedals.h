#pragma once
// The on-screen driving controls: touch-kit buttons for the two pedals, left and right and
// the hand brake. Each press and release sets the player's pedal state (PlayerDriveInput), as
// GameControl's setters do for scripts, so the car sees the same inputs whether they come
// from the screen, a script or the keyboard.
#include <string>

#include "platform/engine/engine.h"
#include "platform/kits/vehicles/driving_buttons.h"

class VehiclePedals : public Behaviour {
 public:
  // ---- Scene data: the touch-kit button names ----
  std::string accelButton = driving_buttons::Accelerate;
  std::string reverseButton = driving_buttons::Reverse;
  std::string leftButton = driving_buttons::SteerLeft;
  std::string rightButton = driving_buttons::SteerRight;
  std::string handBrakeButton = driving_buttons::HandBrake;

  static void Bind(MethodTable<VehiclePedals>& m);
  void Update() override;
  void OnDisable() override;

 private:
  bool accel_ = false, reverse_ = false, left_ = false, right_ = false, hand_ = false;
};
