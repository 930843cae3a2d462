#pragma once
// A person in the street: walks a waypoint path when it has one and wanders the nav mesh
// otherwise, on Detour's crowd (which keeps people from walking through each other), runs
// from cars coming at it and from the hero when he comes too close, and from any danger
// it is told of (Flee).
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class NavMeshAgent;
class WaypointWalker;

class Pedestrian : public Behaviour {
 public:
  // Scene data.
  float walkSpeed = 1.4f;
  float runSpeed = 4.5f;
  float wanderRadius = 25;
  float dangerRadius = 7;     // a car this close coming at it is a danger
  float personalSpace = 2;    // the hero this close makes it step away
  float fleeSeconds = 3;

  // Working state.
  float fleeing = 0;  // seconds of running left
  int fled = 0;       // times it ran

  static void Bind(MethodTable<Pedestrian>& m);
  void Start() override;
  void Update() override;
  // Runs away from `from` for fleeSeconds.
  void Flee(Vector3 from);

 private:
  void Wander();
  bool SenseDanger(Vector3& from) const;
  NavMeshAgent* agent_ = nullptr;
  WaypointWalker* walker_ = nullptr;
  float senseCountdown_ = 0;
};
