/*
 * Flies the hero by turning held controls into velocity for a CharacterController. Update samples
 * the controls into a turn, a wished forward speed and a vertical speed; FixedUpdate eases the
 * real speeds toward those, banks the body, moves the controller and decides whether he has come
 * down. TakeOff and Land open and close a flight and reset the state the fixed step builds on. The
 * animator's "Flying" flag changes only at those two points.
 */
#include "platform/kits/controllers/flying_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/control_input.h"
#include "platform/kits/controllers/flight_buttons.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {
// Also the height reported when the ray finds nothing, so open air counts as 200 m up.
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
  m.Field("flySpeed", &FlyingController::flySpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("sprintFactor", &FlyingController::sprintFactor, {Unit::Factor, 1, 5});
  m.Field("maxSprintSpeed", &FlyingController::maxSprintSpeed, {Unit::MetresPerSecond, 0, 200});
  m.Field("climbSpeed", &FlyingController::climbSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("diveSpeed", &FlyingController::diveSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("acceleration", &FlyingController::acceleration, {Unit::MetresPerSecondSquared, 0, 200});
  m.Field("brake", &FlyingController::brake, {Unit::MetresPerSecondSquared, 0, 200});
  m.Field("turnRate", &FlyingController::turnRate, {Unit::DegreesPerSecond, 0, 720});
  m.Field("descentEase", &FlyingController::descentEase, {Unit::PerSecond, 0, 20});
  m.Field("softLanding", &FlyingController::softLanding, {Unit::MetresPerSecond, 0, 20});
  m.Field("takeOffRise", &FlyingController::takeOffRise, {Unit::Metres, 0, 50});
  m.Field("landHeight", &FlyingController::landHeight, {Unit::Metres, 0, 10});
  m.Field("isSprintFlying", &FlyingController::isSprintFlying);
  m.Field("cc", &FlyingController::cc);
}

void FlyingController::Awake() {
  cc = Ref(GetComponent<CharacterController>());
  flying = false;
}

// Ending the flight here clears the shared flag and the animator's "Flying", which would otherwise
// stay set with no update running to clear them.
void FlyingController::OnDisable() {
  if (inFlight_) Land();
}

void FlyingController::ToggleFlight() {
  if (inFlight_) Land();
  else TakeOff();
}

void FlyingController::TakeOff() {
  // A second call in the air is ignored, so it cannot restart the rise or zero the speed.
  if (!canFly || inFlight_ || !isActiveAndEnabled()) return;
  inFlight_ = true;
  // This flag is shared by the whole class while inFlight_ belongs to one hero, so the two must
  // change together here and in Land.
  flying = true;
  rise_ = takeOffRise;
  airTime_ = 0;
  velocity = Vector3::zero();
  speed_ = roll_ = 0;
  // Starts from the way he already faces, so the first fixed step does not swing him round.
  heading_ = transform().eulerAngles().y;
  if (Animator* a = GetComponentInChildren<Animator>()) a->SetBool("Flying", true);
}

void FlyingController::Land() {
  if (!inFlight_) return;
  inFlight_ = false;
  flying = false;
  isSprintFlying = false;
  velocity = Vector3::zero();
  speed_ = roll_ = 0;
  rise_ = 0;
  // Upright again after the bank.
  Vector3 f = transform().forward();
  f.y = 0;
  // Looking straight up or down leaves nothing after flattening, and a zero vector has no
  // direction to face, so the rotation is then kept.
  if (f.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(f.normalized()));
  if (Animator* a = GetComponentInChildren<Animator>()) a->SetBool("Flying", false);
}

// Makes no test of its own beyond being in the air. canFly stays as it was, so a later press can
// take off again.
void FlyingController::CheckFlight() {
  isSprintFlying = false;
  if (inFlight_) Land();
}

void FlyingController::EnableFlight() { canFly = true; }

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
  // Handled before the flight test, so the frame that takes off also samples the stick.
  if (control_input::Pressed(flight_buttons::Fly)) ToggleFlight();
  if (!inFlight_) return;
  // The stick as the hero feels it: sideways turns, forward flies on, back holds him still.
  turn_ = std::clamp(control_input::Axis("Horizontal"), -1.0f, 1.0f);
  const float ahead = std::clamp(control_input::Axis("Vertical"), -1.0f, 1.0f);
  braking_ = ahead < -0.2f;
  const bool sprintHeld = control_input::Held("Sprint") || Input::GetAxis("Fire3") == 1.0f;
  isSprintFlying = sprintHeld && sprintFactor > 1 && ahead > 0.3f;
  // With the defaults 14 * 2 = 28 m/s is under the cap; a factor of 3 would give 42 and be held to
  // 32.
  const float top = isSprintFlying ? std::min(flySpeed * sprintFactor, maxSprintSpeed) : flySpeed;
  wishSpeed_ = std::max(0.0f, ahead) * top;
  // Holding both buttons adds them up: 9 - 14 = -5 m/s, a slow descent.
  vertical_ = 0;
  if (control_input::Held(flight_buttons::Jump)) vertical_ += climbSpeed;
  if (control_input::Held(flight_buttons::Dive)) vertical_ -= diveSpeed;
}

namespace {
// Moves by at most one step and lands exactly on the goal, so a speed never swings past it; step
// must not be negative.
float Toward(float from, float to, float step) {
  return std::abs(to - from) <= step ? to : from + (to > from ? step : -step);
}
}  // namespace

void FlyingController::FixedUpdate() {
  if (!inFlight_ || !cc) return;
  const float dt = Time::fixedDeltaTime();
  airTime_ += dt;
  // Adding 360 before the fmod keeps the heading from going negative: 1 degree less a 2 degree
  // step gives 359.
  heading_ = std::fmod(heading_ + turn_ * turnRate * dt + 360.0f, 360.0f);
  // Merely easing the stick slows him at the brake rate too, not only pulling it back.
  speed_ = Toward(speed_, wishSpeed_, (braking_ || wishSpeed_ < speed_ ? brake : acceleration) * dt);
  // Measured before the move, so the descent cap and the landing test below both use the height at
  // the start of this step.
  const float ground = heightAboveGround();
  float vy = Toward(velocity.y, vertical_, acceleration * dt);
  if (rise_ > 0) {
    // Take-off is a burst upward, not a slow build.
    vy = std::max(vy, climbSpeed * 1.5f);
    // Counts the rise asked for, not the height gained, so a ceiling cannot keep the burst going.
    // At 13.5 m/s the default 3 m takes about 0.22 s.
    rise_ -= vy * dt;
  } else if (vy < 0) {
    // At 5 m up the defaults allow 10 m/s down; at 0.5 m the product is 1, so softLanding's 1.5
    // applies.
    vy = std::max(vy, -std::max(softLanding, ground * descentEase));  // ease into the ground
  }
  const Quaternion heading = Quaternion::Euler(0, heading_, 0);
  const Vector3 forward = heading * Vector3::forward();
  velocity = {forward.x * speed_, vy, forward.z * speed_};

  // Bank into the turn, more the faster he flies.
  const float wantRoll = -turn_ * bankAngle * std::min(1.0f, 0.3f + speed_ / std::max(1.0f, flySpeed));
  // Closes 12% of the gap in a 0.02 s step. A full turn asks for 25 degrees at flySpeed but only
  // 7.5 when hovering.
  roll_ += (wantRoll - roll_) * std::min(1.0f, 6 * dt);
  transform().SetRotation(heading * Quaternion::Euler(0, 0, roll_));
  cc->Move(velocity * dt);
  // Coming down near the ground is a landing.
  if (airTime_ > 0.5f && velocity.y <= 0.1f && rise_ <= 0 && ground <= landHeight) Land();
}
