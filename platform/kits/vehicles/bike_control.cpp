#include "platform/kits/vehicles/bike_control.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"

void BikeControl::Bind(MethodTable<BikeControl>& m) {
  m.Inherit<VehicleControl>();
  m.Field("maxLean", &BikeControl::maxLean, {Unit::Degrees, 0, 60});
  m.Field("balanceStrength", &BikeControl::balanceStrength, {Unit::None, 0, 100});
  m.Field("lean", &BikeControl::lean);
}

BikeControl::BikeControl() {
  carPower = 95;
  gears = {2.8f, 1.9f, 1.45f, 1.15f, 0.95f};
  finalDrive = 3.2f;
  brakePower = 3500;
  handBrakePower = 2500;
  maxSteerAngle = 30;
  highSpeedSteerAngle = 5;
  wheelRadius = 0.32f;
  antiRoll = 0;
  rollInfluence = 0.05f;
}

void BikeControl::Stabilize(Rigidbody& rb, float dt) {
  (void)dt;
  // The wanted lean grows with steering and speed; the rider rights the bike toward it about
  // its heading, and damps the wobble.
  float fade = std::clamp(std::abs(speed) / 60.0f, 0.0f, 1.0f);
  float want = steer * maxLean * fade;
  Vector3 fwd = transform().forward();
  Vector3 up = transform().up();
  Vector3 flatRight = Vector3::Cross(Vector3::up(), fwd).normalized();
  // Lean: the angle of the bike's up from the vertical, about its heading.
  float current = std::asin(std::clamp(Vector3::Dot(up, flatRight), -1.0f, 1.0f)) * Mathf::Rad2Deg;
  lean = current;
  float error = (want - current) * Mathf::Deg2Rad;
  Vector3 w = rb.angularVelocity();
  float rollRate = Vector3::Dot(w, fwd);
  float mass = std::max(rb.mass, 1.0f);
  // Rolling right (positive lean) is a negative turn about the heading.
  float torque = (-error * balanceStrength - rollRate * balanceDamping) * mass;
  rb.AddTorque(fwd * torque);
  // Nor does it pitch over at rest.
  Vector3 right = transform().right();
  float pitchRate = Vector3::Dot(w, right);
  rb.AddTorque(right * (-pitchRate * balanceDamping * mass * 0.5f));
}
