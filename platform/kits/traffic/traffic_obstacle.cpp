/*
 * Enters obstacles and brake zones in the traffic service's lists while they are enabled, and
 * answers whether a point lies in a zone. The service keeps bare pointers, so leaving the list on
 * disable matters.
 */
#include "platform/kits/traffic/traffic_obstacle.h"

#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/physics/collider.h"

void TrafficObstacle::Bind(MethodTable<TrafficObstacle>& m) {
  m.Field("radius", &TrafficObstacle::radius, {Unit::Metres, 0, 50});
  m.Field("person", &TrafficObstacle::person);
  m.Field("scary", &TrafficObstacle::scary);
}
void TrafficObstacle::OnEnable() { runtime().Service<TrafficService>().Add(*this); }
void TrafficObstacle::OnDisable() {
  // Looks the service up without creating it, so a disable never brings up a new one just to leave
  // it.
  if (auto* s = runtime().FindService<TrafficService>()) s->Remove(*this);
}

void AIBrakeZone::Bind(MethodTable<AIBrakeZone>& m) {
  m.Field("targetSpeed", &AIBrakeZone::targetSpeed, {Unit::KilometresPerHour, 1, 200});
  m.Field("size", &AIBrakeZone::size, {Unit::Metres, 0, 20000});
}
void AIBrakeZone::OnEnable() { runtime().Service<TrafficService>().Add(*this); }
void AIBrakeZone::OnDisable() {
  if (auto* s = runtime().FindService<TrafficService>()) s->Remove(*this);
}

bool AIBrakeZone::Contains(Vector3 world) const {
  Vector3 center, half = size * 0.5f;
  if (auto* box = GetComponent<BoxCollider>()) {
    center = box->center;
    // Only position and rotation are undone below, so the box's size has to carry the scale
    // itself. A size of 8 at scale 2 reaches 8 m each way from the centre.
    half = Vector3::Scale(box->size, transform().lossyScale()) * 0.5f;
  }
  // In the zone's own frame, so a turned zone still fits its road.
  const Vector3 local =
      Quaternion::Inverse(transform().rotation()) * (world - transform().TransformPoint(center));
  return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y &&
         std::fabs(local.z) <= half.z;
}
