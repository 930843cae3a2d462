#pragma once
// Following a path the way a driver does: where along it the car is, the point a look-ahead
// further on to steer at (pure pursuit), and the front-wheel angle that arcs the car onto it.
// The parking pilot backs into bays with it, the career pilot drives the streets.
#include <vector>

#include "platform/engine/engine.h"

class VehicleControl;

namespace pilot {

class PathTracker {
 public:
  PathTracker() = default;
  // Samples every `step` metres (at most) along the corners, the first corner first.
  PathTracker(const std::vector<Vector3>& corners, float step);

  // Moves the progress to the nearest sample among the next `window` ones.
  void Advance(Vector3 at, size_t window = 40);
  // The first sample at least `distance` from `at` past the progress; past the end, a point on
  // the last piece carried straight on.
  Vector3 LookAhead(Vector3 at, float distance) const;
  float Remaining() const;  // metres left after the progress, counted in samples
  bool empty() const { return points_.empty(); }
  const std::vector<Vector3>& points() const { return points_; }
  size_t progress() const { return progress_; }
  Vector3 end() const { return points_.empty() ? Vector3{} : points_.back(); }

 private:
  std::vector<Vector3> points_;
  float step_ = 1;
  size_t progress_ = 0;
};

// Between the front and rear axles, from the drawn wheels (2.7 m when they do not tell).
float WheelBase(const VehicleControl& car);
// Degrees the front wheels must turn (right positive) for the car to arc through `target`;
// `reverse` when it backs toward it.
float PursuitAngle(const VehicleControl& car, Vector3 target, bool reverse);

}  // namespace pilot
