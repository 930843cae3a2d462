#pragma once
// The hero on foot: walks, runs and sprints on a CharacterController, relative to the main
// camera, with acceleration and a turn-rate limit so the stick feels weighty but quick; jumps
// with coyote time (a jump just after leaving a ledge still counts) and buffering (a press just
// before landing fires on landing). Reads the touch kit's "Horizontal"/"Vertical" axes and
// "Jump"/"Sprint" buttons (the keyboard falls back to the engine's axes and "Fire3").
// While the hero flies the flying controller moves him and this one only keeps the animator.
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"

class ThirdPersonController : public Behaviour {
 public:
  // Scene data.
  float walkSpeed = 4.5f;     // metres per second at full stick; 0 holds the hero in place
  float sprintSpeed = 10.0f;  // while sprinting
  float acceleration = 18;    // metres per second, per second
  float deceleration = 26;
  float turnRate = 720;  // degrees per second
  float jumpHeight = 2.2f;
  float gravity = 24;
  float coyoteTime = 0.15f;  // seconds after leaving the ground that a jump still works
  float jumpBuffer = 0.15f;  // seconds a jump press is kept before landing

  // Working state.
  bool canSprint = true;   // stamina allows it (cleared by the level's stamina rules)
  bool isSprinting = false;
  bool isGrounded = false;
  bool isJumping = false;
  float verticalSpeed = 0;
  Vector3 planarVelocity;  // metres per second, world xz
  Ref<CharacterController> cc;
  Ref<Animator> animator;

  static void Bind(MethodTable<ThirdPersonController>& m);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

  // Input a script or a pilot may set in place of the stick (world-relative, -1..1).
  void Jump();
  float Speed() const { return planarVelocity.magnitude(); }

  // The animator this walker drives: "Speed" (float), "Grounded", "Sprint", "Flying" (bools)
  // and the states the career asks for ("Talk", "Idle", "PickUp", "superPower", "Jump",
  // "HardPunch", "kick").
  static AnimatorControllerPtr MakeAnimatorController();

 private:
  float baseWalkSpeed_ = 0;  // the scene's speed, restored when a stop (walkSpeed 0) ends
  float sinceGrounded_ = 10;
  float sinceJumpPressed_ = 10;
  Vector3 wish_;  // desired planar velocity from this frame's input
};
