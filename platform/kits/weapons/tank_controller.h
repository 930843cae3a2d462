#pragma once
// Drives a tank on its tracks by a DriveControls value: the throttle runs both tracks forward
// or back, the steering runs them against each other, so it turns on the spot or while moving.
// The hull rides on road-wheel springs (a ray under each corner of the tracks, spring and
// damper), so it follows bumps and slopes without its box scraping the ground; the tracks
// grip, so it does not slide sideways, and it only pulls with the corners that touch. While
// its driver camera looks (when it has one) the player drives it, from the stick ("Vertical",
// "Horizontal"); otherwise `controls` does.
#include "platform/engine/engine.h"
#include "platform/kits/driving/player_drive_input.h"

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
  PlayerDriveInput::Stick stick;  // the player's stick

  // Input while the player does not drive it.
  DriveControls controls;

  // Working state.
  float throttle = 0, steer = 0;  // -1..1, driven by this step
  float speed = 0;                // forward speed now
  int tracksOnGround = 0;         // corner rays that touch (0..4)
  float leftTrackSpeed = 0, rightTrackSpeed = 0;  // for the tread's scrolling

  static void Bind(MethodTable<TankController>& m);
  void Start() override;
  void FixedUpdate() override;
  bool controlsLive() const;
};
