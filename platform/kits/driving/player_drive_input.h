#pragma once
// The player's hands on a vehicle: the one place that turns what the player holds into the
// DriveControls a vehicle drives by. The on-screen pedals (VehiclePedals), the GameControl
// calls of buttons, scripts and the test pilot set the pedal state kept here; the keys add
// to it. A vehicle asks for the player's controls only while the player is at them.
#include <string>

#include "platform/engine/run_static.h"
#include "platform/kits/driving/drive_controls.h"

struct PlayerDriveInput {
  // The pedal state, by the names the game's buttons and scripts know it (GameControl's):
  // pedals 0..1, steering -1..1, the boost and the hand brake.
  static inline RunStatic<float> accelFwd{"GameControl.accelFwd", 0.0f};
  static inline RunStatic<float> accelBack{"GameControl.accelBack", 0.0f};
  static inline RunStatic<float> steerAmount{"GameControl.steerAmount", 0.0f};
  static inline RunStatic<bool> shift{"GameControl.shift", false};
  static inline RunStatic<bool> brake{"GameControl.brake", false};

  // The names of the stick and buttons a tank or a helicopter answers to.
  struct Stick {
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string climbButton;    // empty: none
    std::string descendButton;  // empty: none
  };

  // A car or a bike: the pedal state, with W/S and A/D (the engine's "Vertical" and
  // "Horizontal") and Space ("Jump") for the hand brake.
  static DriveControls Pedals();
  // A tank or a helicopter: the on-screen stick (the keys where none is up) and the buttons
  // that climb and descend.
  static DriveControls FromStick(const Stick& names);
  // Lets go of every pedal (a dialog took the screen, a new scene starts).
  static void ReleasePedals();
};
