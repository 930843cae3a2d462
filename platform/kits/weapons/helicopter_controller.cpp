/*
 * Flies a rigidbody helicopter, turning climb, tilt and turn into a rotor force, an attitude and a
 * flat velocity on each physics step. The order inside FixedUpdate matters: the ground test and
 * the climb input settle `IsOnGround` first, and the rotor demand, yaw and forward flight then
 * depend on it. `holdHeight` and `yaw` last between steps as the hover and heading targets.
 */
#include "platform/kits/weapons/helicopter_controller.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"

void HelicopterController::Bind(MethodTable<HelicopterController>& m) {
  m.Add("ResetOnGround", &HelicopterController::ResetOnGround);
  m.Field("body", &HelicopterController::body);
  m.Field("pilotCamera", &HelicopterController::pilotCamera);
  m.Field("MaxEngineForce", &HelicopterController::MaxEngineForce, {Unit::Newtons, 0, 10000000});
  m.Field("EngineSpool", &HelicopterController::EngineSpool, {Unit::PerSecond, 0, 100});
  m.Field("ClimbSpeed", &HelicopterController::ClimbSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("DescendSpeed", &HelicopterController::DescendSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("TiltAngle", &HelicopterController::TiltAngle, {Unit::Degrees, 0, 80});
  m.Field("TurnSpeed", &HelicopterController::TurnSpeed, {Unit::DegreesPerSecond, 0, 720});
  m.Field("ForwardSpeed", &HelicopterController::ForwardSpeed, {Unit::MetresPerSecond, 0, 200});
  m.Field("Acceleration", &HelicopterController::Acceleration, {Unit::MetresPerSecondSquared, 0, 100});
  m.Field("EngineForce", &HelicopterController::EngineForce);
  m.Field("IsOnGround", &HelicopterController::IsOnGround);
  m.Field("holdHeight", &HelicopterController::holdHeight);
}

void HelicopterController::Start() {
  if (!body) body = Ref(GetComponent<Rigidbody>());
  yaw = transform().eulerAngles().y;
  holdHeight = transform().position().y;
}

float HelicopterController::Weight() const {
  // Without a body this is the weight of 1 kg.
  return (body ? body->mass : 1.0f) * std::fabs(Physics::gravity().y);
}

bool HelicopterController::controlsLive() const {
  if (!pilotCamera) return true;
  return pilotCamera->isActiveAndEnabled();
}

void HelicopterController::ResetOnGround() {
  IsOnGround = true;
  EngineForce = 0;
  climb = tilt = turn = 0;
  controls = DriveControls{};
  // Both targets are taken from the present pose, so call this after moving the craft; otherwise
  // it would turn and climb back toward the old ones.
  yaw = transform().eulerAngles().y;
  holdHeight = transform().position().y;
}

void HelicopterController::FixedUpdate() {
  if (!body || body->isKinematic || !body->isActiveAndEnabled()) return;
  const DriveControls in = controlsLive() ? PlayerDriveInput::FromStick(stick) : controls.Clamped();
  climb = in.climb;
  tilt = in.throttle;
  turn = in.steer;
  const float dt = Time::fixedDeltaTime();
  const float weight = Weight();
  // A MaxEngineForce of zero means a limit of three times the weight.
  const float maxForce = MaxEngineForce > 0 ? MaxEngineForce : 3 * weight;
  const Vector3 pos = body->position();
  const Vector3 vel = body->velocity();

  // The ground: a ray from the skids, ignoring our own colliders.
  bool nearGround = false;
  // The ray starts 0.05 above the skid offset and is longer by the same amount, so ground touching
  // the skids is still hit. All hits are needed because the first may be our own.
  for (const RaycastHit& hit : Physics::RaycastAll(pos + Vector3::down() * (SkidOffset - 0.05f),
                                                   Vector3::down(), GroundCheck + 0.05f,
                                                   Physics::DefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore)) {
    if (hit.rigidbody == body.get()) continue;
    nearGround = true;
    break;
  }

  // Vertical speed wanted: climb, descend, or hold the hover height.
  float wantVy;
  if (climb > 0.01f) {
    wantVy = climb * ClimbSpeed;
    // The hold height follows the craft, so releasing the stick hovers where it was released.
    holdHeight = pos.y;
  } else if (climb < -0.01f) {
    wantVy = climb * DescendSpeed;
    holdHeight = pos.y;
  } else {
    // Being 2 m too low asks for 3 m/s upward, within the climb and descend limits.
    wantVy = Mathf::Clamp((holdHeight - pos.y) * 1.5f, -DescendSpeed, ClimbSpeed);
  }

  float demand;
  // The speed test keeps a craft still rising after takeoff from counting as landed when the stick
  // is released near the ground.
  if (nearGround && climb <= 0.01f && (IsOnGround || vel.y <= 0.5f)) {
    // Landed, or settling: the rotor idles down and the skids carry the weight.
    IsOnGround = true;
    demand = 0;
    holdHeight = pos.y;
  } else {
    // Only a climb input ends the grounded state here; without one the demand stays 0 even if the
    // ground drops away.
    if (climb > 0.01f) IsOnGround = false;
    if (IsOnGround) {
      demand = 0;
    } else {
      const float accel = std::fabs(Physics::gravity().y) + (wantVy - vel.y) * 3.0f;
      // A tilted rotor lifts less, so the force is divided by the upright share. The floor of 0.5
      // limits this to doubling, reached at 60 degrees.
      const float upDot = std::max(0.5f, Vector3::Dot(transform().up(), Vector3::up()));
      demand = Mathf::Clamp((body->mass * accel) / upDot, 0.0f, maxForce);
    }
  }
  // The rotor spools toward the demand; lifting off takes a moment, as it should.
  EngineForce = Mathf::MoveTowards(EngineForce, demand, EngineSpool * weight * dt);
  body->AddForce(transform().up() * EngineForce);

  // Attitude: nose tilt from "Vertical", yaw from "Horizontal"; no tilt on the ground.
  const bool flying = !IsOnGround;
  if (flying) yaw = Mathf::Repeat(yaw + turn * TurnSpeed * dt, 360);
  const float pitch = flying ? tilt * TiltAngle : 0;
  const Quaternion want = Quaternion::Euler(pitch, yaw, 0);
  Quaternion err = want * Quaternion::Inverse(body->rotation());
  // A quaternion and its negative are the same rotation; a positive w picks the shorter way round.
  if (err.w < 0) err = {-err.x, -err.y, -err.z, -err.w};
  const Vector3 axis{err.x, err.y, err.z};
  const float s = axis.magnitude();
  Vector3 spin;
  // The vector part has length sin(angle / 2) and w is cos(angle / 2), so this recovers the angle
  // in radians. Times 4, an error of 0.5 rad turns at 2 rad/s.
  if (s > 1e-6f) spin = axis / s * (2 * std::atan2(s, err.w) * 4.0f);
  // On the ground, errors up to about 2.3 degrees are left to the physics, so the craft can rest
  // on slightly uneven ground.
  if (flying || s > 0.02f) body->SetAngularVelocity(spin);

  // Forward flight: the tilt asks for a speed along the heading, which the rotor's pull and
  // the air bring the flat velocity to (the pull the tilt gives is part of it, not extra).
  if (flying) {
    const Vector3 flat{vel.x, 0, vel.z};
    const Vector3 heading = Quaternion::Euler(0, yaw, 0) * Vector3::forward();
    const Vector3 want = heading * (tilt * ForwardSpeed);
    Vector3 change = (want - flat) * 1.2f;  // per second
    if (change.magnitude() > Acceleration) change = change.normalized() * Acceleration;
    Vector3 pull = transform().up() * EngineForce;
    pull.y = 0;
    // Subtracting the rotor's flat pull makes the sum of both forces equal `change` times mass. At
    // 1000 kg, a change of 3 and a pull of 2000 N along it, this adds 1000 N.
    body->AddForce(change * body->mass - pull);
  }
}
