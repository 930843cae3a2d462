#include "app/pilot/path_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/vehicles/vehicle_control.h"

namespace pilot {

namespace {
// Samples per corner-to-corner piece, at most (4 km at the parking pilot's quarter metre);
// a longer piece is sampled more coarsely.
constexpr float kMaxPieces = 16384;
}  // namespace

PathTracker::PathTracker(const std::vector<Vector3>& corners, float step) : step_(step) {
  if (corners.empty()) return;
  points_.push_back(corners.front());
  for (size_t c = 1; c < corners.size(); ++c) {
    const Vector3 last = points_.back(), at = corners[c];
    // In floating point first: a far corner must not overflow the count or fill memory.
    const float pieces = Vector3::Distance(last, at) / step;
    const int n = std::isfinite(pieces) ? static_cast<int>(std::clamp(pieces, 1.0f, kMaxPieces)) : 1;
    for (int k = 1; k <= n; ++k) points_.push_back(last + (at - last) * (static_cast<float>(k) / n));
  }
}

void PathTracker::Advance(Vector3 at, size_t window) {
  size_t best = progress_;
  float bestD = 1e9f;
  // Starting at the progress keeps it from going back; the window keeps it off later stretches
  // that pass close by.
  for (size_t k = progress_; k < points_.size() && k < progress_ + window; ++k) {
    const float d = Vector3::Distance(at, points_[k]);
    if (d < bestD) bestD = d, best = k;
  }
  progress_ = best;
}

Vector3 PathTracker::LookAhead(Vector3 at, float distance) const {
  for (size_t k = progress_; k < points_.size(); ++k)
    if (Vector3::Distance(at, points_[k]) >= distance) return points_[k];
  const Vector3 last = end();
  if (points_.size() < 2) return last;
  const Vector3 dir = (last - points_[points_.size() - 2]).normalized();
  return last + dir * std::max(0.5f, distance - Vector3::Distance(at, last));
}

float PathTracker::Remaining() const {
  return points_.empty() ? 0 : static_cast<float>(points_.size() - 1 - progress_) * step_;
}

float WheelBase(const VehicleControl& car) {
  const size_t n = car.wheels.size();
  // Front wheels first, rear ones after: four for a car, two for a bike.
  const size_t rear = n >= 4 ? 2 : 1;
  if (n >= 2 && car.wheels[0] && car.wheels[rear])
    return std::abs(car.wheels[0]->transform().localPosition().z - car.wheels[rear]->transform().localPosition().z);
  return 2.7f;
}

float PursuitAngle(const VehicleControl& car, Vector3 target, bool reverse) {
  Vector3 me = car.transform().position();
  me.y = 0;
  target.y = 0;
  const Vector3 local = car.transform().InverseTransformDirection(target - me);
  const float ahead = reverse ? -local.z : local.z;
  const float alpha = std::atan2(local.x, ahead);
  const float ld = std::max(0.5f, std::sqrt(local.x * local.x + local.z * local.z));
  // With a 2.7 m wheel base, a target 5 m away at 45 degrees gives about 37 degrees.
  return std::atan(2.0f * WheelBase(car) * std::sin(alpha) / ld) * Mathf::Rad2Deg;
}

}  // namespace pilot
