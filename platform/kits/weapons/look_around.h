#pragma once
// Turns its object with the look input, as a turret or a gunner's head does: yaw about the
// parent's up axis, pitch about its own right axis, each with its own limits. A tank's
// turret takes the yaw (SensitivityY 0) and its barrel the pitch (SensitivityX 0).
// With an `aimButton` the look input turns it only while that button is held (the pointer
// on its way to a screen button turns nothing); its own stick (`stickAxisX`, `stickAxisY`)
// turns it at `StickSpeed` whenever it is off centre.
#include <string>

#include "platform/engine/engine.h"

class LookAround : public Behaviour {
 public:
  // Scene data.
  float SensitivityX = 3;   // degrees per unit of "Mouse X"
  float SensitivityY = 3;
  float MinimumX = -360;    // yaw limits, degrees from the starting pose (±360: none)
  float MaximumX = 360;
  float MinimumY = -10;     // pitch limits; positive looks up
  float MaximumY = 30;
  std::string axisX = "Mouse X";
  std::string axisY = "Mouse Y";
  std::string aimButton;      // empty: the look input always turns it
  std::string stickAxisX, stickAxisY;  // empty: no stick of its own
  float StickSpeed = 90;      // degrees per second at full stick

  // Working state.
  float rotationX = 0;  // yaw turned so far
  float rotationY = 0;  // pitch
  Quaternion originalRotation;

  static void Bind(MethodTable<LookAround>& m);
  void Awake() override { originalRotation = transform().localRotation(); }
  void Update() override;
  void ResetAim();
};
