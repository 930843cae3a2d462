/*
 * Sends a nav mesh agent to one waypoint at a time and picks the next on arrival. SetPath, Resume
 * and Update all go through Head, which keeps in `headed_` whether the agent took the destination;
 * while it is false, Update asks again each frame.
 */
#include "platform/kits/waypoints/waypoint_walker.h"

#include "platform/engine/facades.h"
#include "platform/navigation/nav_mesh_agent.h"

void WaypointWalker::Bind(MethodTable<WaypointWalker>& m) {
  m.Add("Pause", &WaypointWalker::Pause);
  m.Add("Resume", &WaypointWalker::Resume);
  m.Field("path", &WaypointWalker::path);
  m.Field("arriveDistance", &WaypointWalker::arriveDistance, {Unit::Metres, 0, 50});
  m.Field("startAtNearest", &WaypointWalker::startAtNearest);
  m.Field("targetWaypoint", &WaypointWalker::targetWaypoint);
  m.Field("direction", &WaypointWalker::direction);
  m.Field("reached", &WaypointWalker::reached);
  m.Field("walking", &WaypointWalker::walking);
}

void WaypointWalker::Start() {
  agent_ = GetComponent<NavMeshAgent>();
  SetPath(path.get());
}

void WaypointWalker::SetPath(WaypointPath* p) {
  path = Ref(p);
  headed_ = false;
  if (!p || p->count() == 0) return;
  targetWaypoint = startAtNearest ? p->Nearest(transform().position()) : 0;
  direction = 1;
  Head();
}

void WaypointWalker::Resume() {
  walking = true;
  headed_ = false;
  Head();
}

void WaypointWalker::Head() {
  if (!walking || !path || !agent_ || path->count() == 0) return;
  agent_->isStopped = false;
  headed_ = agent_->SetDestination(path->point(targetWaypoint));
}

void WaypointWalker::Update() {
  if (!walking || !path || path->count() == 0) return;
  // Looks again in case the agent was added after Start.
  if (!agent_) agent_ = GetComponent<NavMeshAgent>();
  if (!agent_) return;
  if (!headed_) {
    Head();  // the agent was not on the mesh yet
    return;
  }
  if (agent_->pathPending()) return;
  const Vector3 target = path->point(targetWaypoint);
  Vector3 d = target - transform().position();
  // Height is ignored, so a waypoint above or below the walker's pivot can still be reached.
  d.y = 0;
  if (d.magnitude() > arriveDistance && !agent_->hasArrived()) return;
  ++reached;
  const int n = path->count();
  int next = targetWaypoint + direction;
  if (next < 0 || next >= n) {
    if (path->loop && n > 1) {
      next = direction > 0 ? 0 : n - 1;
    } else {
      direction = -direction;
      // Of three points, going forward from index 2 turns the direction to -1 and heads for 1. A
      // single point stays the target.
      next = n > 1 ? targetWaypoint + direction : targetWaypoint;
    }
  }
  targetWaypoint = next;
  Head();
}
