/*
 * Walks the hero: Update turns input into a wished ground velocity and a jump timer, and
 * FixedUpdate turns those into motion through the CharacterController. The contact flags of each
 * move decide isGrounded for the next step, so a jump or a ledge is judged on the last move's
 * result. While a FlyingController on the same object is in flight, the fixed step leaves the body
 * alone and clears its own motion.
 */
#include "platform/kits/controllers/third_person_controller.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/kits/controllers/control_input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/render/render.h"

void ThirdPersonController::Bind(MethodTable<ThirdPersonController>& m) {
  m.Add("Jump", &ThirdPersonController::Jump);
  m.Field("walkSpeed", &ThirdPersonController::walkSpeed, {Unit::MetresPerSecond, 0, 30});
  m.Field("sprintSpeed", &ThirdPersonController::sprintSpeed, {Unit::MetresPerSecond, 0, 50});
  m.Field("acceleration", &ThirdPersonController::acceleration, {Unit::MetresPerSecondSquared, 0, 200});
  m.Field("deceleration", &ThirdPersonController::deceleration, {Unit::MetresPerSecondSquared, 0, 200});
  m.Field("turnRate", &ThirdPersonController::turnRate, {Unit::DegreesPerSecond, 0, 3600});
  m.Field("jumpHeight", &ThirdPersonController::jumpHeight, {Unit::Metres, 0, 20});
  m.Field("gravity", &ThirdPersonController::gravity, {Unit::MetresPerSecondSquared, 0, 100});
  m.Field("coyoteTime", &ThirdPersonController::coyoteTime, {Unit::Seconds, 0, 1});
  m.Field("jumpBuffer", &ThirdPersonController::jumpBuffer, {Unit::Seconds, 0, 1});
  m.Field("canSprint", &ThirdPersonController::canSprint);
  m.Field("isSprinting", &ThirdPersonController::isSprinting);
  m.Field("isGrounded", &ThirdPersonController::isGrounded);
  m.Field("isJumping", &ThirdPersonController::isJumping);
  m.Field("cc", &ThirdPersonController::cc);
  m.Field("animator", &ThirdPersonController::animator);
}

AnimatorControllerPtr ThirdPersonController::MakeAnimatorController() {
  auto c = std::make_shared<AnimatorController>("SuperheroMotion");
  c->AddParameter("Speed", AnimatorParameterType::Float);
  for (const char* p : {"Grounded", "Sprint", "Flying", "PickUp"})
    c->AddParameter(p, AnimatorParameterType::Bool);
  c->AddState("Idle", 2.0f, true);
  c->AddState("Run", 0.8f, true);
  c->AddState("Air", 1.0f, true);
  c->AddState("Fly", 1.0f, true);
  // No transition here leads into these, so they have to be played from outside the graph.
  for (const char* one : {"Talk", "PickUp", "superPower", "Jump", "HardPunch", "kick"})
    c->AddState(one, 1.2f, false);
  c->AddTransition("Idle", "Run").Greater("Speed", 0.5f);
  c->AddTransition("Run", "Idle").Less("Speed", 0.5f);
  for (const char* s : {"Idle", "Run"}) c->AddTransition(s, "Air").WhenNot("Grounded");
  // Fly leads only to Air, and isGrounded is held false in flight, so after landing he stays in
  // Air until a walking step touches the ground.
  c->AddTransition("Air", "Idle").When("Grounded");
  c->AddTransition(AnimatorController::kAnyState, "Fly").When("Flying");
  c->AddTransition("Fly", "Air").WhenNot("Flying");
  return c;
}

void ThirdPersonController::Awake() {
  cc = Ref(GetComponent<CharacterController>());
  // Taken before a script can set the speed to 0, so that OnEnable has something to restore.
  baseWalkSpeed_ = walkSpeed;
  Animator* a = GetComponent<Animator>();
  animator = Ref(a ? a : GetComponentInChildren<Animator>());
  if (!cc) Debug::LogWarning("'" + gameObject().name + "' walks without a CharacterController");
}

// Only a stopped speed is replaced; a positive speed set by a script survives, and a scene speed
// of 0 stays 0.
void ThirdPersonController::OnEnable() {
  // Whoever held the hero still (speed 0, controller off) lets him walk again by enabling it.
  if (walkSpeed <= 0 && baseWalkSpeed_ > 0) walkSpeed = baseWalkSpeed_;
}

// Only notes the press. FixedUpdate jumps if the ground allows it within jumpBuffer, and otherwise
// the press lapses.
void ThirdPersonController::Jump() { sinceJumpPressed_ = 0; }

void ThirdPersonController::Update() {
  const float dt = Time::deltaTime();
  // Advanced before the press is read, so a fresh press starts at exactly 0.
  sinceJumpPressed_ += dt;
  if (control_input::Pressed("Jump")) Jump();

  const FlyingController* fly = GetComponent<FlyingController>();
  const bool flying = fly && fly->isActiveAndEnabled() && fly->inFlight();
  const Vector3 stick = control_input::CameraStick();

  const bool sprintHeld = control_input::Held("Sprint") || Input::GetAxis("Fire3") == 1.0f;
  isSprinting = !flying && canSprint && sprintHeld && stick.magnitude() > 0.3f;
  // The stick's length scales the speed: half a stick at 4.5 m/s wishes for 2.25.
  wish_ = stick * (isSprinting ? sprintSpeed : walkSpeed);

  if (animator) {
    // The speed reads 0 in flight, so leftover ground motion does not start the run state.
    animator->SetFloat("Speed", flying ? 0 : Speed());
    animator->SetBool("Grounded", isGrounded);
    animator->SetBool("Sprint", isSprinting);
  }
}

void ThirdPersonController::FixedUpdate() {
  if (!cc) return;
  const FlyingController* fly = GetComponent<FlyingController>();
  if (fly && fly->isActiveAndEnabled() && fly->inFlight()) {
    // The flight owns the motion; start again from rest when it ends.
    planarVelocity = Vector3::zero();
    verticalSpeed = 0;
    isGrounded = false;
    return;
  }
  const float dt = Time::fixedDeltaTime();
  // Toward the wished speed: quicker to stop than to start, as players expect of a hero.
  Vector3 delta = wish_ - planarVelocity;
  // Compares speeds, not directions, so a turn at unchanged speed uses the quicker deceleration.
  // By default a full start takes 4.5 / 18 = 0.25 s and a stop about 0.17 s.
  const float rate = wish_.sqrMagnitude() > planarVelocity.sqrMagnitude() ? acceleration : deceleration;
  const float step = rate * dt;
  // The last step lands on the wish itself, which prevents overshoot and never normalizes a zero
  // difference.
  planarVelocity = delta.magnitude() <= step ? wish_ : planarVelocity + delta.normalized() * step;

  if (isGrounded) sinceGrounded_ = 0;
  else sinceGrounded_ += dt;
  // A press 0.1 s after walking off a ledge still jumps; isJumping bars a second jump inside that
  // same window.
  if (sinceJumpPressed_ <= jumpBuffer && sinceGrounded_ <= coyoteTime && !isJumping) {
    // The launch speed that gravity uses up at jumpHeight: sqrt(2 * 24 * 2.2) is about 10.3 m/s.
    verticalSpeed = std::sqrt(2 * gravity * jumpHeight);
    isJumping = true;
    // Pushes both timers beyond their windows, so one press gives one jump.
    sinceJumpPressed_ = 10;
    sinceGrounded_ = 10;
  }
  verticalSpeed -= gravity * dt;
  // Without this floor gravity would pile up while he stands, and stepping off a ledge would begin
  // as a fast fall.
  if (isGrounded && verticalSpeed < -2 && !isJumping) verticalSpeed = -2;  // stay on slopes

  // Below 0.1 m/s the direction means little, so he keeps facing the way he did.
  if (planarVelocity.sqrMagnitude() > 0.01f) {
    const Quaternion heading = Quaternion::LookRotation(planarVelocity);
    const float angle = Quaternion::Angle(transform().rotation(), heading);
    // Turns the rate into a share of the angle left: 14.4 degrees in a 0.02 s step out of 90 is
    // 0.16. A zero angle skips the division.
    const float t = angle > 0 ? std::min(1.0f, turnRate * dt / angle) : 1.0f;
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), heading, t));
  }
  // Ground and vertical motion go in one move, so its flags describe the whole step.
  const CollisionFlags flags = cc->Move(planarVelocity * dt + Vector3::up() * (verticalSpeed * dt));
  const bool wasGrounded = isGrounded;
  isGrounded = (flags & CollisionFlags::Below) != 0;
  // Contact while still rising does not end the jump, since the first step of a jump may still
  // touch the ground.
  if (isGrounded && verticalSpeed < 0) isJumping = false;
  if ((flags & CollisionFlags::Above) && verticalSpeed > 0) verticalSpeed = 0;  // a ceiling
  // Drops the speed of the fall at touchdown but keeps a slight downward push, so the next move
  // still finds the ground.
  if (isGrounded && !wasGrounded) verticalSpeed = -2;
}
