/*
 * Walks, sprints, crouches and jumps a character relative to the main camera. Update samples input
 * each frame, sets the animator's flags and starts or cuts short a jump; FixedUpdate turns the
 * stored input into one move of the CharacterController. The two share isJumping, jumpElapsedTime
 * and the input fields. Without a CharacterController input is still read, but nothing moves.
 */
#include "world/commented_third_person_controller.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {
constexpr float kRunSpeed = 0.9f;         // faster than this reads as running
constexpr float kHeadHitDistance = 1.1f;  // of half the height, from the centre up
constexpr float kTurnRate = 0.15f;        // of the way toward the heading, each step
}  // namespace

void CommentedThirdPersonController::Bind(MethodTable<CommentedThirdPersonController>& m) {
  m.Field("velocity", &CommentedThirdPersonController::velocity);
  m.Field("sprintAdittion", &CommentedThirdPersonController::sprintAdittion);
  m.Field("jumpForce", &CommentedThirdPersonController::jumpForce);
  m.Field("jumpTime", &CommentedThirdPersonController::jumpTime);
  m.Field("gravity", &CommentedThirdPersonController::gravity);
  m.Field("inputHorizontal", &CommentedThirdPersonController::inputHorizontal);
  m.Field("inputVertical", &CommentedThirdPersonController::inputVertical);
  m.Field("inputJump", &CommentedThirdPersonController::inputJump);
  m.Field("inputCrouch", &CommentedThirdPersonController::inputCrouch);
  m.Field("inputSprint", &CommentedThirdPersonController::inputSprint);
  m.Field("isJumping", &CommentedThirdPersonController::isJumping);
  m.Field("isSprinting", &CommentedThirdPersonController::isSprinting);
  m.Field("isCrouching", &CommentedThirdPersonController::isCrouching);
  m.Field("jumpElapsedTime", &CommentedThirdPersonController::jumpElapsedTime);
  m.Field("animator", &CommentedThirdPersonController::animator);
  m.Field("cc", &CommentedThirdPersonController::cc);
}

AnimatorControllerPtr CommentedThirdPersonController::MakeAnimatorController() {
  auto c = std::make_shared<AnimatorController>("ThirdPersonWalker");
  // Update sets these parameters by name, so the strings must stay the same in both places.
  for (const char* p : {"crouch", "run", "sprint", "air"})
    c->AddParameter(p, AnimatorParameterType::Bool);
  c->AddState("Idle", 2.0f, true);
  c->AddState("Run", 0.8f, true);
  c->AddState("Sprint", 0.6f, true);
  c->AddState("Crouch", 1.2f, true);
  c->AddState("Air", 1.0f, true);
  for (const char* ground : {"Idle", "Run", "Sprint", "Crouch"})
    c->AddTransition(ground, "Air").When("air");
  // Landing goes through Idle; the run and crouch flags then lead on from there.
  c->AddTransition("Air", "Idle").WhenNot("air");
  c->AddTransition("Idle", "Crouch").When("crouch");
  c->AddTransition("Crouch", "Idle").WhenNot("crouch");
  c->AddTransition("Idle", "Run").When("run");
  c->AddTransition("Run", "Idle").WhenNot("run");
  c->AddTransition("Run", "Crouch").When("crouch");
  c->AddTransition("Run", "Sprint").When("sprint");
  // Sprint has no direct way to Idle or Crouch: it passes through Run once the sprint flag drops.
  c->AddTransition("Sprint", "Run").WhenNot("sprint");
  return c;
}

void CommentedThirdPersonController::Start() {
  // An animator on the object itself is preferred over one on a child model.
  Animator* a = GetComponent<Animator>();
  animator = Ref(a ? a : GetComponentInChildren<Animator>());
  cc = Ref(GetComponent<CharacterController>());
  if (!cc) Debug::LogWarning("'" + gameObject().name + "' walks without a CharacterController");
}

void CommentedThirdPersonController::Update() {
  inputHorizontal = Input::GetAxis("Horizontal");
  inputVertical = Input::GetAxis("Vertical");
  // The axis has to reach its full value to count as pressed.
  inputJump = Input::GetAxis("Jump") == 1.0f;
  inputSprint = Input::GetAxis("Fire3") == 1.0f;
  // Crouching toggles on the frame the key goes down.
  inputCrouch = Input::GetKeyDown(KeyCode::LeftControl);
  if (inputCrouch) isCrouching = !isCrouching;

  // The crouch toggle above has already been taken, so it works without a controller too.
  if (!cc) return;
  const bool grounded = cc->isGrounded();
  // In the air isSprinting keeps its last value, so a sprinting jump holds its speed.
  if (grounded) {
    const bool moving = cc->velocity().magnitude() > kRunSpeed;
    isSprinting = moving && inputSprint;
    if (animator) {
      animator->SetBool("crouch", isCrouching);
      animator->SetBool("run", moving);
      animator->SetBool("sprint", isSprinting);
    }
  }
  if (animator) animator->SetBool("air", !grounded);

  // The key counts while held, so keeping it down starts another jump on landing.
  if (inputJump && grounded) isJumping = true;
  HeadHittingDetect();
}

// With velocity 4 and sprintAdittion 2 this gives 2 crouched, 6 sprinting and 4 otherwise.
float CommentedThirdPersonController::Speed() const {
  if (isCrouching) return velocity * 0.5f;  // crouching wins over sprinting
  return isSprinting ? velocity + sprintAdittion : velocity;
}

void CommentedThirdPersonController::FixedUpdate() {
  if (!cc) return;
  const float dt = Time::deltaTime();

  float up = 0;
  if (isJumping) {
    // Eased from the full force at take-off to 30 % of it at the top.
    const float t = Mathf::Clamp01(jumpTime > 0 ? jumpElapsedTime / jumpTime : 1.0f);
    // Smoothstep, flat at both ends: t = 0.5 gives s = 0.5 and a lift of 0.65 * jumpForce. A
    // jumpTime of 0 gives t = 1 and the jump ends after this step.
    const float s = t * t * (3 - 2 * t);
    up = dt * (jumpForce * 0.3f * s + jumpForce * (1 - s));
    jumpElapsedTime += dt;
    if (jumpElapsedTime >= jumpTime) {
      isJumping = false;
      jumpElapsedTime = 0;
    }
  }
  // Gravity acts during the jump too, so the net rise is the lift less gravity. On the ground it
  // presses the character down, which keeps the controller reporting ground contact.
  up -= gravity * dt;

  // Camera-relative on the ground plane; world axes when there is no camera.
  Vector3 forward = Vector3::forward(), right = Vector3::right();
  if (Camera* cam = Camera::main()) {
    forward = cam->transform().forward();
    right = cam->transform().right();
  }
  // Flattened and normalised again, so a camera looking steeply down neither shortens the step nor
  // drives it into the ground.
  forward.y = right.y = 0;
  forward = forward.normalized();
  right = right.normalized();
  const float speed = Speed();
  const Vector3 step =
      forward * (inputVertical * speed * dt) + right * (inputHorizontal * speed * dt);
  // A zero step has no direction to look along; the character keeps its last heading.
  if (step != Vector3::zero()) {
    Quaternion heading = Quaternion::LookRotation(step);
    // Each step closes 15 % of the remaining angle: 90 degrees off becomes 76.5, then about 65.
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), heading, kTurnRate));
  }
  // Walking and falling go into a single Move, because isGrounded reports on the latest one.
  cc->Move(step + Vector3::up() * up);
}

void CommentedThirdPersonController::HeadHittingDetect() {
  if (!isJumping) return;
  // Update returns early without a controller, so cc is set here.
  const Vector3 centre = transform().TransformPoint(cc->center);
  // For a height of 2 the ray is 1.1 long and ends 0.1 above the top of the head.
  const float reach = cc->height * 0.5f * kHeadHitDistance;
  // A ceiling ends the jump at once; the character's own capsule and trigger
  // zones do not.
  for (const RaycastHit& hit :
       Physics::RaycastAll(centre, Vector3::up(), reach, Physics::DefaultRaycastLayers,
                           QueryTriggerInteraction::Ignore)) {
    if (hit.collider == cc.get()) continue;
    // Reset so that the next jump starts at full force again.
    jumpElapsedTime = 0;
    isJumping = false;
    return;
  }
}
