/*
 * Keeps the view on the target along x, held inside the current combat area. DesiredX picks the
 * goal; LateUpdate springs towards it with the speed kept in velocity_, while Snap jumps there and
 * clears that speed. Both return early without a target, because DesiredX reads it unchecked.
 */
#include "platform/kits/combat/fight_camera.h"

#include <algorithm>

#include "platform/kits/combat/combat_area.h"

void FightCamera::Bind(MethodTable<FightCamera>& m) {
  m.Add("Snap", &FightCamera::Snap);
  m.Field("target", &FightCamera::target);
  m.Field("offset", &FightCamera::offset);
  m.Field("smoothTime", &FightCamera::smoothTime);
}

// With an area from -10 to 10 and halfViewWidth 6 the centre stays in -4..4. An area narrower than
// the view gets its midpoint, since clamp needs lo <= hi.
float FightCamera::DesiredX() const {
  float x = target->transform().position().x;
  const CombatBounds& a = CombatArea::current.get();
  float lo = a.minX + halfViewWidth, hi = a.maxX - halfViewWidth;
  return lo <= hi ? std::clamp(x, lo, hi) : (a.minX + a.maxX) * 0.5f;
}

void FightCamera::Snap() {
  if (!target) return;
  transform().SetPosition({DesiredX() + offset.x, offset.y, offset.z});
  // Position minus offset is the point (DesiredX, 0, 0). LateUpdate sets no rotation, so this view
  // angle stays.
  transform().LookAt(transform().position() - offset);
  velocity_ = 0;
}

void FightCamera::LateUpdate() {
  if (!target) return;
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  Vector3 p = transform().position();
  // Critically damped spring toward the desired x (the usual smooth-damp).
  float omega = 2.0f / std::max(0.0001f, smoothTime);
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = p.x - (DesiredX() + offset.x);
  float temp = (velocity_ + omega * change) * dt;
  velocity_ = (velocity_ - omega * temp) * decay;
  float nx = (DesiredX() + offset.x) + (change + temp) * decay;
  transform().SetPosition({nx, offset.y, offset.z});
}
