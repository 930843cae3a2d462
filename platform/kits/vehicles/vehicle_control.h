#pragma once
// A car on Bullet's raycast vehicle: one suspension ray per wheel (spring, damper, travel),
// tyre grip that lets go into a slide past its limit, an engine with a torque curve through an
// automatic gearbox and reverse, brakes and a hand brake that locks the rear wheels and loosens
// their grip, steering whose lock narrows with speed, anti-roll, a lowered centre of mass and
// brake lights. Mass lives on the car's Rigidbody; size, power and grip here, so each car of
// the garage handles its own way.
//
// It drives by a DriveControls value: the player's (PlayerDriveInput's pedals and keys) while
// the player is in it (`activeControl`), otherwise `controls`, which an AI, game code or a test
// writes; a car nobody drives holds its brakes. A kinematic body is a frozen car.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/driving/drive_controls.h"
#include "platform/render/render.h"

class Rigidbody;
class btRaycastVehicle;
class btRigidBody;
struct VehicleRaycaster;

class VehicleControl : public Behaviour {
 public:
  enum DriveWheels { RearWheelDrive = 0, FrontWheelDrive = 1, AllWheelDrive = 2 };

  // ---- Scene data ----
  bool activeControl = false;  // the player is in this car
  // The drawn wheels, front left, front right, rear left, rear right (bikes: front, rear).
  // Where they stand when the car is built is where the wheels sit at rest.
  std::vector<Ref<GameObject>> wheels;
  std::vector<Ref<Renderer>> brakeLights;  // glow ("_EMISSION") while braking
  float wheelRadius = 0.35f;
  // Engine and gearbox.
  float carPower = 260;       // peak engine torque, N·m
  float shiftPower = 120;     // extra torque while the boost (GameControl.shift) is held
  float idleRpm = 900;
  float maxRpm = 6500;
  float shiftUpRpm = 5600;
  float shiftDownRpm = 2400;
  std::vector<float> gears{3.2f, 2.1f, 1.45f, 1.1f, 0.88f};
  float reverseGear = 3.0f;
  float finalDrive = 3.6f;
  float shiftSeconds = 0.25f;  // no drive while a gear changes
  float limitForwardSpeed = 190;  // km/h
  float limitBackwardSpeed = 30;  // km/h
  int driveWheels = RearWheelDrive;
  // Brakes.
  float brakePower = 11000;     // N on the whole car at full pedal
  float handBrakePower = 7000;  // N on the rear wheels
  float handBrakeGrip = 0.45f;  // the rear grip kept under the hand brake
  // Let off the pedals, a car slows by itself as drivers expect: the tyres' rolling
  // resistance (of the weight, on every wheel) and the engine held in gear (of the weight,
  // on the driven wheels). Arcade amounts, so it stops within a few car lengths at parking
  // speeds; air drag takes over at speed.
  float rollingResistance = 0.03f;
  float engineBraking = 0.11f;
  // Tyres and steering.
  float grip = 1.6f;  // friction of the tyres with the road
  float maxSteerAngle = 34;       // degrees, at a standstill
  float highSpeedSteerAngle = 8;  // degrees, at steerFadeSpeed and beyond
  float steerFadeSpeed = 110;     // km/h
  float steerSpeed = 110;         // degrees per second the wheels turn
  // Suspension, per unit of the car's mass (so the same values suit light and heavy cars).
  float suspensionStiffness = 26;
  float suspensionCompression = 3.2f;
  float suspensionDamping = 4.0f;
  float suspensionRest = 0.22f;  // spring length at rest, m
  float suspensionTravel = 0.18f;
  float antiRoll = 6000;       // N per metre of difference across an axle
  float rollInfluence = 0.15f;  // how much tyre forces roll the body (1: fully)
  float airDrag = 0.38f;        // N per (m/s)²
  float downforce = 1.2f;       // N per (m/s)²

  // ---- Input for a car the player is not in ----
  DriveControls controls = DriveControls::Held();

  // ---- Working state (read-outs) ----
  float speed = 0;        // km/h along the car's heading, negative when reversing
  int currentGear = 0;    // 0 first ... ; -1 reverse
  float motorRPM = 0;
  float accel = 0;        // the drive asked for, -1 (reverse) .. 1
  float steer = 0;        // the steering asked for, -1 .. 1
  float brakeInput = 0;   // the brake applied, 0..1 (brake lights, AI)
  bool brake = false;     // the hand brake is on
  float steerAngle = 0;   // degrees the front wheels are turned now
  int groundedWheels = 0;

  static void Bind(MethodTable<VehicleControl>& m);
  VehicleControl();
  ~VehicleControl() override;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void ReleaseInputs();  // `controls` let go: no throttle, no steering, brakes on
  // Puts the car at a pose, at rest, wheels straight.
  void PlaceAt(Vector3 position, Quaternion rotation);
  Rigidbody* body() const;
  float forwardSpeed() const;  // m/s along the heading
  bool frozen() const;         // the body is kinematic

 protected:
  // Bikes keep upright; cars have nothing to add.
  virtual void Stabilize(Rigidbody&, float /*dt*/) {}
  virtual float SteerSign() const { return 1; }

 private:
  struct Wheel {
    Vector3 rest;  // where the drawn wheel sits at rest, in the car's space
    bool front = false;
    float spin = 0;  // degrees
  };
  bool Build(btRigidBody* chassis);
  void Release();
  void ReadInputs();
  // One step of driving, in its stages.
  struct Pedals {
    float drive = 0;  // -1 .. 1: the drive asked for (0 while the pedal brakes)
    float brake = 0;  // 0 .. 1: the brake pedal, or the drive pedal against the roll
  };
  void Drive(float dt, Rigidbody& rb);
  Pedals ApplyPedals(float v);
  float Ratio() const;
  float RpmAt(float v, float ratio) const;
  void ShiftGears(float dt, float v);
  float DriveForce(float drive) const;
  bool Driven(size_t wheel) const;
  void TurnWheels(float dt);
  void SetWheels(float dt, float v, const Pedals& pedals, float force, const Rigidbody& rb);
  void BodyForces(Rigidbody& rb, float drive);
  void ShowBrakeLights(bool on);

  std::vector<Wheel> wheelData_;
  std::unique_ptr<VehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  btRigidBody* chassis_ = nullptr;
  float shiftTimer_ = 0;
  bool boost_ = false;  // asked for this step
  bool lightsOn_ = false;
  bool lightsKnown_ = false;
  bool placed_ = false;
};
