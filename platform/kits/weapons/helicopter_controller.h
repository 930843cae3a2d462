#pragma once
// Flies a helicopter on its rigid body by a DriveControls value. The rotor's lift
// (`EngineForce`) spools up and down rather than jumping; with no climb or descent asked it
// holds its height (a hover); the throttle tilts the nose and asks for a speed along the
// heading (full tilt: `ForwardSpeed`), reached at up to `Acceleration`; let go, it slows to a
// hover. The steering yaws. Near the ground and descending it settles, is `IsOnGround`, and the
// rotor idles down to nothing. While its pilot camera looks (when it has one) the player flies
// it, from the stick ("Vertical", "Horizontal") and the climb and descend buttons; otherwise
// `controls` does, so a parked helicopter stays put.
#include "platform/engine/engine.h"
#include "platform/kits/driving/player_drive_input.h"

class Camera;
class Rigidbody;

class HelicopterController : public Behaviour {
 public:
  // Scene data.
  Ref<Rigidbody> body;        // found on the object when empty
  Ref<Camera> pilotCamera;    // input only while it is enabled; empty: always
  float MaxEngineForce = 0;   // newtons; 0: three times the weight
  float EngineSpool = 2.5f;   // how fast the lift follows the demand (per second, of the weight)
  float ClimbSpeed = 6;       // metres per second
  float DescendSpeed = 4;
  float TiltAngle = 18;       // degrees of nose tilt at full "Vertical"
  float TurnSpeed = 70;       // degrees per second of yaw at full "Horizontal"
  float ForwardSpeed = 32;    // metres per second full tilt settles at
  float Acceleration = 9;     // the most the flat speed changes, metres per second per second
  float GroundCheck = 0.6f;   // metres below the skids that count as the ground
  float SkidOffset = 1;       // metres from the body's origin down to the skids
  PlayerDriveInput::Stick stick{"Vertical", "Horizontal", "Jump", "Fire3"};  // the player's

  // Input while the player does not fly it: throttle tilts, steer yaws, climb climbs.
  DriveControls controls;

  // Working state.
  float EngineForce = 0;     // the rotor's lift now, newtons
  bool IsOnGround = true;
  float holdHeight = 0;      // the height a hover keeps
  float yaw = 0;             // degrees
  float climb = 0, tilt = 0, turn = 0;  // flown by this step (-1..1)

  static void Bind(MethodTable<HelicopterController>& m);
  void Start() override;
  void FixedUpdate() override;

  // Parked: on the ground, rotor stopped, holding where it is.
  void ResetOnGround();
  bool controlsLive() const;

 private:
  float Weight() const;
};
