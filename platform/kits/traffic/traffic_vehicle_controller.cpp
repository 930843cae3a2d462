/*
 * Moves a car by writing its pose directly: the pedals change a signed speed that persists between
 * calls, the steering turns that speed into yaw, and a downward ray sets the height. Controls must
 * be set before each Drive call, and speed read back after it.
 */
#include "platform/kits/traffic/traffic_vehicle_controller.h"

#include <cmath>

#include "platform/engine/facades.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

void TrafficVehicleController::Bind(MethodTable<TrafficVehicleController>& m) {
  m.Add("Stop", &TrafficVehicleController::Stop);
  m.Field("maxSpeed", &TrafficVehicleController::maxSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("maxReverseSpeed", &TrafficVehicleController::maxReverseSpeed, {Unit::MetresPerSecond, 0, 50});
  m.Field("maxAcceleration", &TrafficVehicleController::maxAcceleration, {Unit::MetresPerSecondSquared, 0, 50});
  m.Field("maxBrake", &TrafficVehicleController::maxBrake, {Unit::MetresPerSecondSquared, 0, 100});
  m.Field("maxSteerAngle", &TrafficVehicleController::maxSteerAngle, {Unit::Degrees, 0, 80});
  m.Field("wheelBase", &TrafficVehicleController::wheelBase, {Unit::Metres, 0.5, 20});
  m.Field("groundOffset", &TrafficVehicleController::groundOffset, {Unit::Metres, -10, 10});
  m.Field("followGround", &TrafficVehicleController::followGround);
  m.Field("speed", &TrafficVehicleController::speed);
}

void TrafficVehicleController::Drive(float dt) {
  if (dt <= 0) return;
  const DriveControls in = controls.Clamped();
  const float throttle = in.throttle;
  const float brake = in.brake;
  // Brakes work against the motion, whichever way the car rolls.
  float accel = throttle * maxAcceleration;
  float v = speed + accel * dt;
  // The most speed the brake can remove this step. Anything smaller becomes exactly 0 instead of
  // reversing: with maxBrake 8, full brake and dt 0.1, that is 0.8 m/s, so 0.5 stops dead.
  const float stop = brake * maxBrake * dt;
  if (std::fabs(v) <= stop) v = 0;
  else v -= stop * Mathf::Sign(v);
  speed = Mathf::Clamp(v, -maxReverseSpeed, maxSpeed);
  Transform& t = transform();
  if (speed == 0) {
    // A car made above the road and held up from its first step still stands on it.
    if (followGround && !grounded_) {
      Vector3 pos = t.position();
      if (Ground(pos)) t.SetPosition(pos);
    }
    return;
  }

  const float steer = in.steer * maxSteerAngle * Mathf::Deg2Rad;
  // Bicycle model: 10 m/s on a 2.5 m wheelbase at 45 degrees yaws 4 rad/s. Negative speed reverses
  // the turn.
  const float yawRate = speed / std::max(wheelBase, 0.1f) * std::tan(steer);  // rad/s
  const Quaternion turn = Quaternion::AngleAxis(yawRate * dt * Mathf::Rad2Deg, Vector3::up());
  const Quaternion rot = (turn * t.rotation()).Normalized();
  Vector3 fwd = rot * Vector3::forward();
  // Dropping pitch keeps the car upright and its travel horizontal.
  fwd.y = 0;
  fwd = fwd.normalized();
  Vector3 pos = t.position() + fwd * (speed * dt);
  // The road's height, looked up every few steps (roads are mostly flat).
  if (followGround && --groundCountdown_ <= 0) {
    // Reset even if the ray misses, when the old height stays.
    groundCountdown_ = 8;
    Ground(pos);
  }
  t.SetPositionAndRotation(pos, Quaternion::LookRotation(fwd));
}

bool TrafficVehicleController::Ground(Vector3& pos) {
  RaycastHit hit;
  // Reaches from 0.5 m above pos to 3.5 m below; hitting the car itself counts as a miss.
  if (!Physics::Raycast(pos + Vector3{0, 0.5f, 0}, Vector3::down(), hit, 4, Physics::DefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore) ||
      hit.collider->transform().IsChildOf(transform()))
    return false;
  pos.y = hit.point.y + groundOffset;
  grounded_ = true;
  return true;
}
