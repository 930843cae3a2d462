#pragma once
// The city's waypoint pieces: the registry of named paths (WPS_WaypointSystem), the list of
// waypoint markers (WPS_WaypointManager, WPS_Waypoint) and a rider that walks the chain of
// the "Waypoints" object and then goes away (WPS_WaypointRider).
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/waypoints/waypoint_path.h"

class WPS_WaypointSystem : public Behaviour {
 public:
  static inline RunStatic<std::map<std::string, Ref<WaypointPath>>> Paths{"WPS_WaypointSystem.Paths"};

  static void Bind(MethodTable<WPS_WaypointSystem>& m);
  void Awake() override;
  void OnDestroy() override;
  static void AddPath(GameObject& path);
};

class WPS_Waypoint : public Behaviour {
 public:
  static void Bind(MethodTable<WPS_Waypoint>&) {}
  void Start() override;
};

class WPS_WaypointManager : public Behaviour {
 public:
  std::vector<Ref<WPS_Waypoint>> Waypoints;

  static void Bind(MethodTable<WPS_WaypointManager>& m);
  void Start() override;
};

class WPS_WaypointRider : public Behaviour {
 public:
  // Scene data.
  float movementSpeed = 3;

  // Working state.
  int _targetWaypoint = 0;
  Ref<GameObject> _waypoints;

  static void Bind(MethodTable<WPS_WaypointRider>& m);
  void Start() override;
  void FixedUpdate() override;
};
