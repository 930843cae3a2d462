#pragma once
// A basic third-person walker: moves relative to the main camera (walk, sprint,
// crouch at half speed), jumps with an eased rise cut short by a ceiling, and
// turns toward where it goes. Its animator gets the "crouch", "run", "sprint"
// and "air" booleans.
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"

class CommentedThirdPersonController : public Behaviour {
 public:
  // Scene data.
  float velocity = 5;
  float sprintAdittion = 3.5f;
  float jumpForce = 18;
  float jumpTime = 0.85f;  // seconds
  float gravity = 9.8f;

  // Input, read every frame.
  float inputHorizontal = 0, inputVertical = 0;
  bool inputJump = false, inputCrouch = false, inputSprint = false;
  // Motion state.
  bool isJumping = false, isSprinting = false, isCrouching = false;
  float jumpElapsedTime = 0;

  // The character's animator and motion, found on its object (or below) at
  // start.
  Ref<Animator> animator;
  Ref<CharacterController> cc;

  static void Bind(MethodTable<CommentedThirdPersonController>& m);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The speed of a step on the ground this frame, units per second.
  float Speed() const;

  // A controller for the character's animator: the four booleans this walker sets and the
  // states they lead to (Idle, Run, Sprint, Crouch, Air).
  static AnimatorControllerPtr MakeAnimatorController();

 private:
  void HeadHittingDetect();
};
