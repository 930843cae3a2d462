/*
 * Moves the tank once per physics step by forces and velocity changes on its rigid body. Four
 * downward rays first hold the hull up with spring forces and count the corners that touch. That
 * count, as a share of four, then scales how strongly the tracks change the forward speed, the
 * sideways slide and the yaw. Last come the two track speeds, which are set even when nothing
 * touches.
 */
#include "platform/kits/weapons/tank_controller.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"

void TankController::Bind(MethodTable<TankController>& m) {
  m.Field("body", &TankController::body);
  m.Field("driverCamera", &TankController::driverCamera);
  m.Field("MaxSpeed", &TankController::MaxSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("ReverseSpeed", &TankController::ReverseSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("Acceleration", &TankController::Acceleration, {Unit::MetresPerSecondSquared, 0, 100});
  m.Field("TurnSpeed", &TankController::TurnSpeed, {Unit::DegreesPerSecond, 0, 720});
  m.Field("Grip", &TankController::Grip, {Unit::PerSecond, 0, 100});
  m.Field("speed", &TankController::speed);
  m.Field("tracksOnGround", &TankController::tracksOnGround);
}

void TankController::Start() {
  if (!body) body = Ref(GetComponent<Rigidbody>());
}

bool TankController::controlsLive() const {
  return !driverCamera || driverCamera->isActiveAndEnabled();
}

void TankController::FixedUpdate() {
  if (!body || body->isKinematic || !body->isActiveAndEnabled()) return;
  const DriveControls in = controlsLive() ? PlayerDriveInput::FromStick(stick) : controls.Clamped();
  throttle = in.throttle;
  steer = in.steer;
  const float dt = Time::fixedDeltaTime();
  Transform& t = transform();
  const Vector3 fwd = t.forward(), right = t.right(), up = t.up();

  // Road-wheel springs under each corner of the tracks; each corner that touches pulls.
  tracksOnGround = 0;
  const float mass = body->mass;
  const float weight = mass * std::fabs(Physics::gravity().y);
  const float inset = 0.2f;  // rays start inside the hull: ours are skipped
  // At rest each corner carries a quarter of the weight at a compression of SpringTravel. With the
  // defaults the ray is 0.2 + 0.35 + 0.15 = 0.7 m, the ground is hit at 0.55 m, and 0.35 m of that
  // lies below the hull: RideHeight.
  const float rest = inset + RideHeight + SpringTravel;
  const float k = (weight / 4) / std::max(0.01f, SpringTravel);
  // Critical damping of a spring is 2 * sqrt(k * m), here with the quarter of the mass one corner
  // carries; SpringDamping is the fraction of it used.
  const float c = SpringDamping * 2 * std::sqrt(k * mass / 4);
  const Vector3 base = body->position() - up * (HullBottom - inset);
  for (float sx : {-0.5f, 0.5f})
    for (float sz : {-0.5f, 0.5f}) {
      const Vector3 from = base + right * (sx * TrackWidth) + fwd * (sz * TrackLength);
      for (const RaycastHit& hit : Physics::RaycastAll(from, -up, rest,
                                                       Physics::DefaultRaycastLayers,
                                                       QueryTriggerInteraction::Ignore)) {
        if (hit.rigidbody == body.get()) continue;
        ++tracksOnGround;
        const float compression = rest - hit.distance;
        const float closing = Vector3::Dot(body->GetPointVelocity(from), up);
        // The clamp keeps a fast rebound from turning the damper into a pull towards the ground.
        const float f = std::max(0.0f, k * compression - c * closing);
        body->AddForceAtPosition(up * f, from);
        break;
      }
    }

  const Vector3 vel = body->velocity();
  speed = Vector3::Dot(vel, fwd);
  const float sideways = Vector3::Dot(vel, right);
  const float traction = tracksOnGround / 4.0f;
  if (traction > 0) {
    // Forward speed toward what the throttle asks, at the acceleration or braking rate.
    const float want = throttle >= 0 ? throttle * MaxSpeed : throttle * ReverseSpeed;
    // Braking also covers a throttle against the motion: at -3 m/s with 12 asked, the product is
    // negative, so the Braking rate applies until the tank stops.
    const bool braking = std::fabs(want) < std::fabs(speed) || want * speed < 0;
    const float rate = (braking ? Braking : Acceleration) * traction;
    const float newSpeed = Mathf::MoveTowards(speed, want, rate * dt);
    // Sideways sliding dies out: the tracks do not skid.
    const float newSide = sideways * std::max(0.0f, 1 - Grip * traction * dt);
    // Only the forward and sideways parts are replaced; the part along the hull's up axis is left
    // to gravity and the springs.
    body->SetVelocity(vel + fwd * (newSpeed - speed) + right * (newSide - sideways));
    speed = newSpeed;

    // Turning: the tracks set the yaw rate; pitch and roll stay with the ground.
    Vector3 spin = body->angularVelocity();
    // In reverse the yaw flips, as a car's does. The flip waits for -0.5 m/s, so a tank turning on
    // the spot does not switch direction on a slight backward drift.
    const float wantYaw = steer * TurnSpeed * Mathf::Deg2Rad * (speed < -0.5f ? -1.0f : 1.0f);
    const float yawNow = Vector3::Dot(spin, up);
    const float yawNew = Mathf::MoveTowards(yawNow, wantYaw, 4.0f * dt * traction * 3);
    body->SetAngularVelocity(spin + up * (yawNew - yawNow));
  }
  // A track runs half the width from the centre: 50 degrees per second is 0.87 rad/s, times 1.5 m
  // gives about 1.3 m/s added on the left and taken off on the right.
  const float turnPart = steer * TurnSpeed * Mathf::Deg2Rad * TrackWidth * 0.5f;
  leftTrackSpeed = speed + turnPart;
  rightTrackSpeed = speed - turnPart;
}
