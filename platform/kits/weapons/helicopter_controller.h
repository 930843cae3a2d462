#pragma once
// Flies a helicopter on its rigid body. The rotor's lift (`EngineForce`) spools up and down
// rather than jumping; with no climb or descent asked it holds its height (a hover), the
// "Vertical" input tilts the nose and asks for a speed along the heading (full tilt:
// `ForwardSpeed`), reached at up to `Acceleration`; let go, it slows to a hover. "Horizontal"
// yaws. Near the ground
// and descending it settles, is `IsOnGround`, and the rotor idles down to nothing. Input is
// read only while its pilot camera looks (when it has one), so a parked helicopter stays put.
#include <string>

#include "platform/engine/engine.h"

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
  std::string verticalAxis = "Vertical";
  std::string horizontalAxis = "Horizontal";
  std::string climbButton = "Jump";
  std::string descendButton = "Fire3";

  // Working state.
  float EngineForce = 0;     // the rotor's lift now, newtons
  bool IsOnGround = true;
  float holdHeight = 0;      // the height a hover keeps
  float yaw = 0;             // degrees
  float climb = 0, tilt = 0, turn = 0;  // the inputs this step (-1..1)

  static void Bind(MethodTable<HelicopterController>& m);
  void Start() override;
  void FixedUpdate() override;

  // Inputs set by game code or a pilot (kept until changed; cleared by ReadInput each step
  // when the controls are live).
  void SetControls(float climbInput, float tiltInput, float turnInput);
  // Parked: on the ground, rotor stopped, holding where it is.
  void ResetOnGround();
  bool controlsLive() const;

 private:
  void ReadInput();
  float Weight() const;
};
