#pragma once
// A person who walks a waypoint path on the nav mesh: Detour's crowd plans each leg and
// steers around the other walkers, so people on one path pass each other instead of
// walking through. At the path's end it turns back (or starts over on a loop).
#include "platform/kits/waypoints/waypoint_path.h"

class NavMeshAgent;

class WaypointWalker : public Behaviour {
 public:
  // Scene data.
  Ref<WaypointPath> path;
  float arriveDistance = 1.0f;  // a waypoint counts as reached this close
  bool startAtNearest = true;   // joins the path at its nearest waypoint

  // Working state.
  int targetWaypoint = 0;
  int direction = 1;  // +1 along the path, -1 back
  int reached = 0;    // waypoints reached so far
  bool walking = true;

  static void Bind(MethodTable<WaypointWalker>& m);
  void Start() override;
  void Update() override;
  void SetPath(WaypointPath* p);
  void Pause() { walking = false; }
  void Resume();

 private:
  void Head();
  NavMeshAgent* agent_ = nullptr;
  bool headed_ = false;
};
