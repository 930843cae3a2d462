#pragma once
// The components the level builder leaves on what it makes: the level root, its trigger
// zones, its paths and its road nodes. Modes find them by name or type and add their own.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

// On the level's root object: which file it came from and whether it loaded.
class Level : public Behaviour {
 public:
  std::string levelName;
  std::string file;
  bool ok = true;  // false: the file was bad and the fallback was built
  bool navMeshBaked = false;

  static void Bind(MethodTable<Level>& m);
};

// A trigger zone: counts what is inside and, when asked, logs who enters
// ("zone Goal entered by Hero").
class Zone : public Behaviour {
 public:
  // Scene data.
  std::string zoneName;
  bool logEntries = false;

  // Working state.
  int entered = 0;    // entries since the level was built
  int occupants = 0;  // colliders inside now
  std::string lastEntered;

  static void Bind(MethodTable<Zone>& m);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

// A path: its points are the children, in order (the way waypoint riders read them).
class Route : public Behaviour {
 public:
  bool loop = false;

  static void Bind(MethodTable<Route>& m);
  std::vector<Vector3> points() const;  // world positions of the children
};

// A road node of the traffic network: where cars may drive on to.
class RoadNode : public Behaviour {
 public:
  std::vector<Ref<RoadNode>> next;
  float width = 8;
  std::string mode = "TwoWay";

  static void Bind(MethodTable<RoadNode>& m);
};
