#pragma once
// Drives a tank on its tracks: "Vertical" runs both tracks forward or back, "Horizontal"
// runs them against each other, so it turns on the spot or while moving. The hull rides on
// road-wheel springs (a ray under each corner of the tracks, spring and damper), so it
// follows bumps and slopes without its box scraping the ground; the tracks grip, so it does
// not slide sideways, and it only pulls with the corners that touch. Input is read only
// while its driver camera looks (when it has one).
#include <string>

#include "platform/engine/engine.h"

class Camera;
class Rigidbody;

class TankController : public Behaviour {
 public:
  // Scene data.
  Ref<Rigidbody> body;        // found on the object when empty
  Ref<Camera> driverCamera;   // input only while it is enabled; empty: always
  float MaxSpeed = 12;        // metres per second forward
  float ReverseSpeed = 5;
  float Acceleration = 6;     // metres per second per second
  float Braking = 12;
  float TurnSpeed = 50;       // degrees per second at full "Horizontal"
  float Grip = 8;             // how fast sideways sliding dies out (per second)
  float TrackLength = 5;      // metres, front to back, between the corner rays
  float TrackWidth = 3;
  float HullBottom = 0.6f;    // metres from the origin down to the hull's bottom
  float RideHeight = 0.35f;   // metres of clearance under the hull at rest
  float SpringTravel = 0.15f; // how far the springs give under the tank's weight
  float SpringDamping = 0.6f; // of critical
  std::string throttleAxis = "Vertical";
  std::string steerAxis = "Horizontal";

  // Working state.
  float throttle = 0, steer = 0;  // -1..1
  float speed = 0;                // forward speed now
  int tracksOnGround = 0;         // corner rays that touch (0..4)
  float leftTrackSpeed = 0, rightTrackSpeed = 0;  // for the tread's scrolling

  static void Bind(MethodTable<TankController>& m);
  void Start() override;
  void FixedUpdate() override;
  void SetControls(float throttleInput, float steerInput);
  bool controlsLive() const;
};
