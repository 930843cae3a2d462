#pragma once
// Makes a drivable car (or bike) out of an object: its body with the car's mass and a lowered
// centre of mass, a box the size of the car to collide with, and the controller hung on the
// drawn wheels. The drawn wheels are the children named WheelFrontLeft, WheelFrontRight,
// WheelRearLeft and WheelRearRight (a bike: FrontWheel, RearWheel), as the models name them;
// missing ones are made where the car's dimensions (wheel base, track, wheel radius) put them.
#include <string>

#include "platform/engine/engine.h"

class VehicleControl;

struct CarSpec {
  float mass = 1250;             // kg
  Vector3 size{1.9f, 1.0f, 4.3f};  // the collision box: width, height, length
  float bodyLift = 0.32f;        // the box's underside above the ground
  float centerOfMassHeight = 0.42f;
  float wheelBase = 2.7f;  // between the axles
  float track = 1.7f;      // between the left and right wheels
  float wheelRadius = 0.35f;
  float power = 260;       // peak torque, N·m
  float grip = 1.6f;
  float topSpeed = 190;  // km/h
  float brakePower = 11000;
  float maxSteerAngle = 34;
  int driveWheels = 0;  // VehicleControl::DriveWheels
};

namespace vehicle_setup {
VehicleControl& MakeCar(GameObject& root, const CarSpec& spec);
// A bike: the same with two wheels in line.
VehicleControl& MakeBike(GameObject& root, const CarSpec& spec);
}  // namespace vehicle_setup
