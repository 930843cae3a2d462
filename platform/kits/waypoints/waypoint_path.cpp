/*
 * Measures paths whose points are child transforms, and moves an object along one by spending
 * speed times frame time as distance. StartMove puts the object on the first point and sets
 * `moving`; Update then heads for `currentPoint` until the end of the path clears it. Points are
 * read from the children on every call, so moving a child changes the route at once.
 */
#include "platform/kits/waypoints/waypoint_path.h"

#include <limits>

#include "platform/engine/facades.h"
#include "platform/tween/tween.h"

void WaypointPath::Bind(MethodTable<WaypointPath>& m) { m.Field("loop", &WaypointPath::loop); }

Vector3 WaypointPath::point(int index) const {
  const int n = count();
  if (n == 0) return transform().position();
  // With three children, index 5 gives the last one and -1 the first.
  return transform().GetChild(std::clamp(index, 0, n - 1))->position();
}

std::vector<Vector3> WaypointPath::points() const {
  std::vector<Vector3> out;
  for (Transform* c : transform().children()) out.push_back(c->position());
  return out;
}

float WaypointPath::length() const {
  float total = 0;
  for (int i = 1; i < count(); ++i) total += Vector3::Distance(point(i - 1), point(i));
  // With two points the closing leg would only retrace the first, so it counts from three points
  // up.
  if (loop && count() > 2) total += Vector3::Distance(point(count() - 1), point(0));
  return total;
}

// A tie goes to the lower index. An empty path also gives 0, so callers check count() first.
int WaypointPath::Nearest(Vector3 position) const {
  int best = 0;
  float bestSq = std::numeric_limits<float>::max();
  for (int i = 0; i < count(); ++i) {
    const float d = (point(i) - position).sqrMagnitude();
    if (d < bestSq) bestSq = d, best = i;
  }
  return best;
}

WaypointKitSettings& WaypointKitSettings::Get() {
  return CurrentRuntime().Service<WaypointKitSettings>();
}

void WaypointMover::Bind(MethodTable<WaypointMover>& m) {
  m.Add("StartMove", &WaypointMover::StartMove);
  m.Add("Stop", &WaypointMover::Stop);
  m.Add("Resume", &WaypointMover::Resume);
  m.Add("ChangeSpeed", &WaypointMover::ChangeSpeed);
  m.Field("pathContainer", &WaypointMover::pathContainer);
  m.Field("speed", &WaypointMover::speed, {Unit::MetresPerSecond, 0.1, 100});
  m.Field("loopType", &WaypointMover::loopType);
  m.Field("onStart", &WaypointMover::onStart);
  m.Field("orientToPath", &WaypointMover::orientToPath);
  m.Field("currentPoint", &WaypointMover::currentPoint);
  m.Field("moving", &WaypointMover::moving);
  m.Field("finished", &WaypointMover::finished);
}

void WaypointMover::Start() {
  if (onStart) StartMove();
}

void WaypointMover::StartMove() {
  if (!pathContainer || pathContainer->count() == 0) {
    if (WaypointKitSettings::Get().logErrors)
      Debug::LogWarning("WaypointMover on " + gameObject().name + " has no path to ride.");
    return;
  }
  // Another tween moving this object would fight the mover.
  if (WaypointKitSettings::Get().overwrite) Tween::Kill(gameObject());
  currentPoint = 0;
  reversed = false;
  finished = false;
  moving = true;
  transform().SetPosition(pathContainer->point(0));
}

void WaypointMover::Update() {
  if (!moving || !pathContainer || pathContainer->count() == 0) return;
  const int n = pathContainer->count();
  // At speed 5 and a 0.1 s frame this is 0.5; a waypoint 0.2 away leaves 0.3 for the next leg.
  float budget = speed * Time::deltaTime();
  // Spend the frame's distance across as many waypoints as it reaches.
  for (int guard = 0; guard < n + 1 && budget > 0 && moving; ++guard) {
    const Vector3 at = transform().position();
    const Vector3 target = pathContainer->point(currentPoint);
    const Vector3 d = target - at;
    const float dist = d.magnitude();
    if (orientToPath && dist > 1e-4f) {
      // Only the heading turns: height is dropped, and a vertical leg keeps the old rotation.
      Vector3 flat{d.x, 0, d.z};
      if (flat.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(flat));
    }
    if (dist > budget) {
      transform().SetPosition(at + d / dist * budget);
      return;
    }
    transform().SetPosition(target);
    // Legs of zero length spend nothing, so on a loop of coinciding points only the cap of n + 1
    // passes ends the frame.
    budget -= dist;
    const int step = reversed ? -1 : 1;
    const int nextPoint = currentPoint + step;
    if (nextPoint >= 0 && nextPoint < n) {
      currentPoint = nextPoint;
    } else if (loopType == LoopType::Loop && n > 1) {
      currentPoint = 0;
    } else if (loopType == LoopType::PingPong && n > 1) {
      // Of three points, at index 2 the next would be 3, so the direction flips and the target
      // becomes 1.
      reversed = !reversed;
      currentPoint += reversed ? -1 : 1;
    } else {
      // A path of one point ends here whatever the loop type. Once `finished` is set, Resume does
      // nothing until StartMove clears it.
      moving = false;
      finished = true;
    }
  }
}
