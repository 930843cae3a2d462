#pragma once
// The traffic kit's own vehicle controller: a simple bicycle model (throttle, brake,
// steering, wheel base) that moves the car over the ground it drives on. Traffic cars need
// no tyre physics; this keeps 200 of them cheap. A kinematic Rigidbody on the car carries
// its collider along.
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/kits/driving/drive_controls.h"

class Rigidbody;

class TrafficVehicleController : public Behaviour {
 public:
  // Scene data.
  float maxSpeed = 20;         // m/s
  float maxReverseSpeed = 4;   // m/s
  float maxAcceleration = 3;   // m/s² at full throttle
  float maxBrake = 9;          // m/s² at full brake
  float maxSteerAngle = 35;    // degrees
  float wheelBase = 2.6f;
  float groundOffset = 0;      // the root's height above the road
  bool followGround = true;    // keeps to the road's height (a ray down every few steps)

  // Input, set by the AI (or a driver) every step: throttle, brake and steer.
  DriveControls controls;

  // Working state.
  float speed = 0;  // m/s along the car's forward (negative reversing)

  static void Bind(MethodTable<TrafficVehicleController>& m);
  // Advances the car by one step of `seconds`.
  void Drive(float seconds);
  void Stop() { speed = 0; controls.throttle = 0; controls.brake = 1; }

 private:
  // Puts `pos` on the road below it; false when there is none within reach.
  bool Ground(Vector3& pos);
  int groundCountdown_ = 0;
  bool grounded_ = false;
};
