#pragma once
// What a driver asks of a vehicle, the way a kart reads its controls: one value that every
// vehicle reads each step, whoever writes it — the player's hands (PlayerDriveInput: the
// on-screen pedals and stick, the keys; the test pilot presses those same controls), the
// traffic AI, or game code holding a car still. No vehicle reads a button or a key itself.
//
// What each channel means to each vehicle:
//   car, bike    steer turns the front wheel(s); throttle is the drive pedal, forward (> 0)
//                or reverse (< 0), braking while the vehicle still rolls the other way; brake
//                is the brake pedal; handBrake locks the rear wheels; boost adds torque.
//   traffic car  steer, throttle and brake as a car's (no hand brake, no boost).
//   tank         throttle runs both tracks forward or back; steer runs them against each
//                other, so it turns on the spot or while moving. It slows by itself as the
//                throttle eases: brake, handBrake and boost are not used.
//   helicopter   throttle tilts the nose and asks for a speed along the heading; steer yaws;
//                climb climbs (> 0) or descends (< 0), and 0 holds the height. brake,
//                handBrake and boost are not used.
#include <algorithm>
#include <cmath>

struct DriveControls {
  float steer = 0;     // -1 full left .. 1 full right
  float throttle = 0;  // -1 full reverse .. 1 full ahead
  float brake = 0;     // 0 .. 1
  bool handBrake = false;
  bool boost = false;
  float climb = 0;  // -1 full descent .. 1 full climb

  // Nobody drives: brakes on.
  static constexpr DriveControls Held() { return DriveControls{0, 0, 1, false, false, 0}; }

  // Each channel in its range; a value that is not a number counts as let go.
  DriveControls Clamped() const {
    auto in = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; };
    return DriveControls{in(steer, -1, 1), in(throttle, -1, 1), in(brake, 0, 1), handBrake, boost,
                         in(climb, -1, 1)};
  }
};
