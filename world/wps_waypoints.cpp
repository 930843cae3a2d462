/*
 * Keeps a shared map from path name to path, and moves riders along a chain of child transforms.
 * WPS_WaypointSystem fills the map from its children in Awake. The rider reads neither that map
 * nor the manager's list: each FixedUpdate heads for the child at _targetWaypoint, in child order,
 * and the last one ends the ride.
 */
#include "world/wps_waypoints.h"

#include "platform/render/render.h"

void WPS_WaypointSystem::Bind(MethodTable<WPS_WaypointSystem>&) {}

void WPS_WaypointSystem::Awake() {
  std::vector<GameObject*> paths;
  for (Transform* c : transform().children()) paths.push_back(&c->gameObject());
  for (GameObject* p : paths) AddPath(*p);
  WaypointKitSettings& kit = runtime().Service<WaypointKitSettings>();
  kit.Init(true, true, true);
  kit.overwrite = true;
  kit.showPathGizmos = true;
}

// Paths is static, so this empties the map for every user of it, including paths added by direct
// AddPath calls.
void WPS_WaypointSystem::OnDestroy() { Paths.get().clear(); }

void WPS_WaypointSystem::AddPath(GameObject& path) {
  std::string name = path.name;
  // An object named "Ring(Clone)" is registered as "Ring".
  if (name.find("Clone") != std::string::npos)
    if (size_t at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
  // An entry whose Ref tests false is no duplicate; it gets replaced below.
  if (Paths.get().count(name) && Paths.get().at(name)) {
    Debug::LogWarning("Called AddPath() but Scene already contains Path " + name + ".");
    return;
  }
  WaypointPath* p = path.GetComponentInChildren<WaypointPath>(true);
  if (!p) {
    Debug::LogWarning("Called AddPath() but Transform " + name + " has no path component.");
    return;
  }
  Paths.get()[name] = Ref(p);
}

void WPS_Waypoint::Start() {
  if (auto* r = GetComponent<Renderer>()) r->set_enabled(false);
}

void WPS_WaypointManager::Bind(MethodTable<WPS_WaypointManager>& m) {
  m.Field("Waypoints", &WPS_WaypointManager::Waypoints);
}

void WPS_WaypointManager::Start() {
  Waypoints.clear();
  for (WPS_Waypoint* w : FindObjectsOfType<WPS_Waypoint>()) Waypoints.push_back(Ref(w));
}

void WPS_WaypointRider::Bind(MethodTable<WPS_WaypointRider>& m) {
  m.Field("movementSpeed", &WPS_WaypointRider::movementSpeed);
  m.Field("_targetWaypoint", &WPS_WaypointRider::_targetWaypoint);
  m.Field("_waypoints", &WPS_WaypointRider::_waypoints);
}

void WPS_WaypointRider::Start() { _waypoints = Ref(GameObject::Find("Waypoints")); }

void WPS_WaypointRider::FixedUpdate() {
  if (!_waypoints) return;
  const Transform& chain = _waypoints->transform();
  // An empty chain also stops here, since index 0 is not below a count of 0.
  if (_targetWaypoint < 0 || _targetWaypoint >= chain.childCount()) return;
  Transform& t = transform();
  const Vector3 d = chain.GetChild(_targetWaypoint)->position() - t.position();
  const float dist = d.magnitude();
  // The zero vector avoids dividing by a vanishing distance and also skips the turn below.
  const Vector3 u = dist <= 0.00001f ? Vector3::zero() : d / dist;
  if (dist < 0.1f) {
    if (_targetWaypoint == chain.childCount() - 1) {
      Destroy(&gameObject());
      return;
    }
    ++_targetWaypoint;
  } else {
    t.SetPosition(t.position() + u * (movementSpeed * Time::fixedDeltaTime()));
  }
  // Half the remaining turn is made per step: 90 degrees off becomes 45, then 22.5.
  if (u.sqrMagnitude() > 0)
    t.SetRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(u), 0.5f));
}
