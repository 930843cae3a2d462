#pragma once
// The waypoint kit: paths are objects whose children are the points in order (a level's
// paths are built that way), movers that ride a path at a speed, and the kit's set-up.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

// A path: the children of its object, in order, are the waypoints.
class WaypointPath : public Behaviour {
 public:
  // Scene data.
  bool loop = false;

  static void Bind(MethodTable<WaypointPath>& m);

  int count() const { return transform().childCount(); }
  Vector3 point(int index) const;  // world position of waypoint `index` (clamped)
  std::vector<Vector3> points() const;
  float length() const;
  // The index of the waypoint nearest `position`.
  int Nearest(Vector3 position) const;
};

// How the kit's movers treat the tween engine, set once by the scene's waypoint system.
class WaypointKitSettings : public RuntimeService {
 public:
  bool initialized = false;
  bool recycleTweens = false;  // movers reuse their tween slots
  bool safeMode = false;       // tweens end quietly when their target goes
  bool logErrors = false;      // a mover without a usable path says so
  bool overwrite = false;      // a mover starting on an object ends its other tweens
  bool showPathGizmos = false;

  // The tween engine's three options.
  void Init(bool recycle, bool safe, bool log) {
    initialized = true;
    recycleTweens = recycle;
    safeMode = safe;
    logErrors = log;
  }
  static WaypointKitSettings& Get();
};

// Rides a path at `speed` units a second, turning to face where it goes; at the end it
// stops, starts again (loop) or turns back (ping-pong).
class WaypointMover : public Behaviour {
 public:
  enum class LoopType { None, Loop, PingPong };

  // Scene data.
  Ref<WaypointPath> pathContainer;
  float speed = 5;
  LoopType loopType = LoopType::None;
  bool onStart = true;      // starts moving on its first frame
  bool orientToPath = true;

  // Working state.
  int currentPoint = 0;
  bool moving = false;
  bool reversed = false;
  bool finished = false;

  static void Bind(MethodTable<WaypointMover>& m);
  void Start() override;
  void Update() override;
  void StartMove();
  void Stop() { moving = false; }
  void Resume() { moving = !finished; }
  void ChangeSpeed(float value) { speed = value; }
};
