#pragma once
// The hero in the air: the "Fly" button takes off (a quick rise to clear people and cars).
// The stick flies him as a thumb can aim: left and right turn his heading at a capped rate
// (banking into the turn), forward flies along the heading with acceleration, and back
// brakes to a hover rather than turning him round. "Jump" held climbs and "Dive" held dives,
// "Sprint" flies faster by the sprint factor (capped); coming down near the ground the
// descent eases off, and he lands on his own (or at a second "Fly").
// Moves the same CharacterController as the walker, so walls and roofs stop him.
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"

class FlyingController : public Behaviour {
 public:
  // True while the hero flies: the game's rules read it to hide ground-only controls.
  static inline RunStatic<bool> flying{"FlyingController.flying", false};

  // Scene data.
  bool canFly = true;          // flight is enabled (mission zones may switch it on)
  bool carryInFlight = true;   // a carried person or pet stays in the hero's arms in flight
  float flySpeed = 14;         // metres per second at full stick
  float sprintFactor = 2;      // times flySpeed while sprint-flying (1 when stamina is out)
  float maxSprintSpeed = 32;   // cap on the sprint-fly speed
  float climbSpeed = 9;
  float diveSpeed = 14;
  float acceleration = 22;
  float brake = 30;            // metres per second, per second, while the stick is held back
  float turnRate = 100;        // degrees of heading per second at full stick
  float takeOffRise = 3;       // metres risen at take-off
  float landHeight = 0.6f;     // coming down within this of the ground lands
  float bankAngle = 25;        // degrees of roll at a full-rate turn
  // Near the ground the descent is capped at this many metres a second per metre of height
  // (never below softLanding), so a dive ends in a gentle touch-down.
  float descentEase = 2;
  float softLanding = 1.5f;

  // Working state.
  bool isSprintFlying = false;
  Vector3 velocity;
  Ref<CharacterController> cc;

  static void Bind(MethodTable<FlyingController>& m);

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  // The "Fly" button: takes off, or lands when already flying.
  void ToggleFlight();
  void TakeOff();
  void Land();
  // Re-checks whether the hero may keep flying here and now; the game calls it where flight
  // must stop (a no-fly zone, stamina out): it ends the flight.
  void CheckFlight();
  // Switches flight on again (a mission zone hands the hero back his flight).
  void EnableFlight();
  bool inFlight() const { return inFlight_; }
  // The way he flies, degrees about the world up axis (the follow camera settles behind it).
  float headingYaw() const { return heading_; }
  float heightAboveGround() const;
  float speed() const { return speed_; }

 private:
  bool inFlight_ = false;
  float rise_ = 0;        // take-off rise still to do
  float airTime_ = 0;     // seconds since take-off; no landing in the first moment
  float heading_ = 0;     // degrees
  float speed_ = 0;       // along the heading, metres per second
  float turn_ = 0;        // this frame's stick: -1 left .. 1 right
  float wishSpeed_ = 0;   // forward speed the stick asks for (0 when held back)
  bool braking_ = false;  // stick held back
  float roll_ = 0;
  float vertical_ = 0;
};
