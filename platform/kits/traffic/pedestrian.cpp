/*
 * Steers a nav mesh agent between three behaviours: running away, following a waypoint path and
 * wandering. Update picks one each frame, and a run in progress comes first and shuts out the
 * others, the danger check included. SenseDanger reads the grid the traffic service rebuilds in
 * its fixed step and hands the source of the danger to Flee, which may also be called from
 * outside. Flee pauses the walker, and Update resumes it when the time is up.
 */
#include "platform/kits/traffic/pedestrian.h"

#include <cmath>

#include "platform/engine/facades.h"
#include "platform/kits/traffic/traffic_random.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/kits/waypoints/waypoint_walker.h"
#include "platform/navigation/nav_mesh_agent.h"

void Pedestrian::Bind(MethodTable<Pedestrian>& m) {
  m.Field("walkSpeed", &Pedestrian::walkSpeed, {Unit::MetresPerSecond, 0, 10});
  m.Field("runSpeed", &Pedestrian::runSpeed, {Unit::MetresPerSecond, 0, 20});
  m.Field("wanderRadius", &Pedestrian::wanderRadius, {Unit::Metres, 0, 1000});
  m.Field("dangerRadius", &Pedestrian::dangerRadius, {Unit::Metres, 0, 100});
  m.Field("personalSpace", &Pedestrian::personalSpace, {Unit::Metres, 0, 50});
  m.Field("fleeSeconds", &Pedestrian::fleeSeconds, {Unit::Seconds, 0, 60});
  m.Field("fleeing", &Pedestrian::fleeing);
  m.Field("fled", &Pedestrian::fled);
}

void Pedestrian::Start() {
  agent_ = GetComponent<NavMeshAgent>();
  walker_ = GetComponent<WaypointWalker>();
  if (agent_) agent_->speed = walkSpeed;
  // Spread the danger checks of a crowd over frames.
  senseCountdown_ = TrafficRandom::Range(0.0f, 0.2f);
}

void Pedestrian::Flee(Vector3 from) {
  if (!agent_) return;
  Vector3 away = transform().position() - from;
  away.y = 0;
  // Standing within a centimetre of the danger gives no usable direction, so it runs the way it
  // faces.
  if (away.sqrMagnitude() < 1e-4f) away = transform().forward();
  const Vector3 target = transform().position() + away.normalized() * (runSpeed * fleeSeconds);
  NavMeshHit hit;
  // With the default speed and time the target lies 4.5 * 3 = 13.5 m away. If no walkable point is
  // found near it, nothing has been changed yet and the person carries on as before.
  if (!NavMesh::SamplePosition(target, hit, 6, agent_->areaMask)) return;
  if (walker_) walker_->Pause();
  agent_->speed = runSpeed;
  agent_->isStopped = false;
  agent_->SetDestination(hit.position);
  // A second call during a run sets a new target and restarts the timer but is not counted as
  // another run.
  if (fleeing <= 0) ++fled;
  fleeing = fleeSeconds;
}

bool Pedestrian::SenseDanger(Vector3& from) const {
  auto* traffic = runtime().FindService<TrafficService>();
  if (!traffic) return false;
  const Vector3 me = transform().position();
  bool found = false;
  traffic->ForEachNear(me, dangerRadius, [&](const TrafficService::Entry& e) {
    // The visit cannot be stopped early, so later entries are skipped. The danger reported is the
    // first one found, not the nearest.
    if (found) return;
    Vector3 d = me - e.position;
    d.y = 0;
    const float dist = d.magnitude();
    if (e.car >= 0) {
      // A car coming at it: moving, near, and with it in (or at the edge of) its path. A car
      // passing by in its lane is no danger to someone on the pavement.
      const float ahead = Vector3::Dot(e.forward, d);
      const Vector3 right{e.forward.z, 0, -e.forward.x};
      const float side = std::fabs(Vector3::Dot(right, d));
      // With the default 7 m and a car of radius 1, someone 5 m ahead and 2 m to the side is in
      // danger (2 < 2.8), while at 3 m to the side he is not.
      if (e.speed > 2 && ahead > 0 && ahead < dangerRadius && side < e.radius + 1.8f) found = true;
    } else if (e.scary && dist < personalSpace) {
      found = true;  // the hero, too close (people keep apart on the crowd by themselves)
    }
    if (found) from = e.position;
  });
  return found;
}

void Pedestrian::Update() {
  if (!agent_) return;
  const float dt = Time::deltaTime();
  if (fleeing > 0) {
    fleeing -= dt;
    if (fleeing <= 0) {
      agent_->speed = walkSpeed;
      if (walker_) walker_->Resume();
      else Wander();
    }
    return;
  }
  senseCountdown_ -= dt;
  if (senseCountdown_ <= 0) {
    senseCountdown_ = 0.2f;
    Vector3 from;
    if (SenseDanger(from)) {
      Flee(from);
      return;
    }
  }
  // A walker without a path does not lead, so such a person wanders like one with no walker.
  if (walker_ && walker_->path) return;  // the walker leads
  if (!agent_->isOnNavMesh()) return;
  if (!agent_->hasPath() || agent_->hasArrived()) Wander();
}

void Pedestrian::Wander() {
  if (!agent_ || !agent_->isOnNavMesh()) return;
  const Vector3 at = transform().position();
  for (int tries = 0; tries < 3; ++tries) {
    Vector3 r = TrafficRandom::insideUnitSphere() * wanderRadius;
    r.y = 0;
    NavMeshHit hit;
    // Points within 3 m are refused, since they would hardly be a walk. If all three tries fail
    // the agent gets no new destination, and Update tries again while it has no path or has
    // arrived.
    if (NavMesh::SamplePosition(at + r, hit, 4, agent_->areaMask) &&
        Vector3::Distance(hit.position, at) > 3) {
      agent_->SetDestination(hit.position);
      return;
    }
  }
}
