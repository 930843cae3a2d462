/*
 * Flies the hero by reading input in Update and moving the CharacterController in FixedUpdate.
 * Update turns the stick and held buttons into a wished velocity, which each physics step
 * approaches at a limited acceleration. TakeOff and Land keep inFlight_, the shared flying flag
 * and the animator's "Flying" bool in step, so every way of ending a flight goes through Land.
 */
#include "platform/kits/controllers/flying_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/control_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {
constexpr float kProbe = 200;  // metres looked down for the ground
}

void FlyingController::Bind(MethodTable<FlyingController>& m) {
  m.Add("ToggleFlight", &FlyingController::ToggleFlight);
  m.Add("TakeOff", &FlyingController::TakeOff);
  m.Add("Land", &FlyingController::Land);
  m.Add("CheckFlight", &FlyingController::CheckFlight);
  m.Add("EnableFlight", &FlyingController::EnableFlight);
  m.Field("canFly", &FlyingController::canFly);
  m.Field("carryInFlight", &FlyingController::carryInFlight);
  m.Field("flySpeed", &FlyingController::flySpeed);
  m.Field("sprintFactor", &FlyingController::sprintFactor);
  m.Field("maxSprintSpeed", &FlyingController::maxSprintSpeed);
  m.Field("climbSpeed", &FlyingController::climbSpeed);
  m.Field("diveSpeed", &FlyingController::diveSpeed);
  m.Field("acceleration", &FlyingController::acceleration);
  m.Field("takeOffRise", &FlyingController::takeOffRise);
  m.Field("landHeight", &FlyingController::landHeight);
  m.Field("isSprintFlying", &FlyingController::isSprintFlying);
  m.Field("cc", &FlyingController::cc);
}

void FlyingController::Awake() {
  cc = Ref(GetComponent<CharacterController>());
  // The flag is shared rather than held per hero, so a new hero clears what an earlier one may
  // have left set.
  flying = false;
}

// Landing here keeps the shared flag and the animator from reporting a flight that nothing moves
// any more.
void FlyingController::OnDisable() {
  if (inFlight_) Land();
}

void FlyingController::ToggleFlight() {
  if (inFlight_) Land();
  else TakeOff();
}

void FlyingController::TakeOff() {
  if (!canFly || inFlight_ || !isActiveAndEnabled()) return;
  inFlight_ = true;
  flying = true;
  // This is a distance in metres, which FixedUpdate counts down.
  rise_ = takeOffRise;
  airTime_ = 0;
  velocity = Vector3::zero();
  if (Animator* a = GetComponentInChildren<Animator>()) a->SetBool("Flying", true);
}

void FlyingController::Land() {
  if (!inFlight_) return;
  inFlight_ = false;
  flying = false;
  isSprintFlying = false;
  velocity = Vector3::zero();
  rise_ = 0;
  // Upright again after the bank.
  Vector3 f = transform().forward();
  // Only the heading is kept. A hero facing straight up or down has none, so his rotation is left
  // alone.
  f.y = 0;
  if (f.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(f.normalized()));
  if (Animator* a = GetComponentInChildren<Animator>()) a->SetBool("Flying", false);
}

// No condition is tested here: the call itself ends the flight.
void FlyingController::CheckFlight() {
  isSprintFlying = false;
  if (inFlight_) Land();
}

void FlyingController::EnableFlight() { canFly = true; }

// The ray starts 0.1 above the feet so that ground level with them is still hit, and that 0.1 is
// taken off again: a hit at 0.6 means a height of 0.5. With nothing below, the result is kProbe,
// which reads as high up.
float FlyingController::heightAboveGround() const {
  const Vector3 feet = transform().position();
  float best = kProbe;
  for (const RaycastHit& hit : Physics::RaycastAll(feet + Vector3::up() * 0.1f, Vector3::down(), kProbe,
                                                   Physics::DefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore)) {
    if (hit.collider == cc.get()) continue;
    best = std::min(best, std::max(0.0f, hit.distance - 0.1f));
  }
  return best;
}

void FlyingController::Update() {
  if (control_input::Pressed("Fly")) ToggleFlight();
  if (!inFlight_) return;
  const Vector3 stick = control_input::CameraStick();
  const bool sprintHeld = control_input::Held("Sprint") || Input::GetAxis("Fire3") == 1.0f;
  isSprintFlying = sprintHeld && sprintFactor > 1 && stick.magnitude() > 0.3f;
  // The defaults give 14 * 2 = 28, under the cap of 32; a factor of 3 would give 42 and be held to
  // 32.
  const float speed = isSprintFlying ? std::min(flySpeed * sprintFactor, maxSprintSpeed) : flySpeed;
  wish_ = stick * speed;
  // Climb and dive add up, so holding both with the default speeds sinks at 5 metres per second.
  vertical_ = 0;
  if (control_input::Held("Jump")) vertical_ += climbSpeed;
  if (control_input::Held("Dive")) vertical_ -= diveSpeed;
}

void FlyingController::FixedUpdate() {
  if (!inFlight_ || !cc) return;
  const float dt = Time::fixedDeltaTime();
  airTime_ += dt;
  Vector3 target{wish_.x, vertical_, wish_.z};
  Vector3 delta = target - velocity;
  const float step = acceleration * dt;
  // At 22 and a step of 0.02 seconds the velocity changes by at most 0.44 per step. Taking the
  // target once it is within reach prevents overshoot.
  velocity = delta.magnitude() <= step ? target : velocity + delta.normalized() * step;
  // With the defaults the burst is 13.5 metres per second, or 0.27 metres per 0.02-second step, so
  // a rise of 3 takes 12 steps. The planned speed is counted, not the distance really moved, so a
  // roof overhead cannot prolong it.
  if (rise_ > 0) {
    // Take-off is a burst upward, not a slow build.
    velocity.y = std::max(velocity.y, climbSpeed * 1.5f);
    rise_ -= velocity.y * dt;
  }

  Vector3 planar{velocity.x, 0, velocity.z};
  if (planar.sqrMagnitude() > 0.25f) {
    // Turn toward the flight and bank into the turn, more the faster it turns.
    const Quaternion heading = Quaternion::LookRotation(planar.normalized());
    const Vector3 f = transform().forward();
    // Divided by the speed, this is the sine of the angle between facing and flight: a right-angle
    // turn gives the full bankAngle and straight flight gives none. The floor of 1 softens the
    // bank at very low speed.
    const float cross = f.x * planar.z - f.z * planar.x;
    const float roll = std::clamp(cross / std::max(1.0f, planar.magnitude()), -1.0f, 1.0f) * bankAngle;
    const Quaternion banked = heading * Quaternion::Euler(0, 0, roll);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), banked, std::min(1.0f, 6 * dt)));
  }
  cc->Move(velocity * dt);
  // Coming down near the ground is a landing.
  if (airTime_ > 0.5f && velocity.y <= 0.1f && rise_ <= 0 && heightAboveGround() <= landHeight) Land();
}
