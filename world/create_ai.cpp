/*
 * Keeps the streets near this object stocked with people and cars, and makes enemy cars on
 * request. Update runs two countdowns; at zero, one tries a person and the other looks through
 * nearby road nodes for places to put cars. AIContoller supplies the templates, limits and running
 * counts, and without it nothing is made. A car is first made above the road, then PlaceOnRoad
 * turns it, gives its driver the nodes and moves it into its lane. The enemy calls skip the limits
 * and the distance checks.
 */
#include "world/create_ai.h"

#include <fmt/format.h>

#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_random.h"
#include "platform/kits/waypoints/waypoint_walker.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/render/render.h"
#include "world/ai_contoller.h"
#include "world/despawn_when_far.h"
#include "world/wps_waypoints.h"

void CreateAI::Bind(MethodTable<CreateAI>& m) {
  // Scripts pass object names, so these two public names lead to the string versions, which look
  // up the object and then call the methods that carry the names in C++.
  m.Add("CreateEnemyVehicles", &CreateAI::CreateEnemyVehiclesAt);
  m.Add("CreateEnemyVehicles_OnSide", &CreateAI::CreateEnemyVehiclesOnSideOf);
  m.Field("createVehicles", &CreateAI::createVehicles);
  m.Field("createHumans", &CreateAI::createHumans);
  m.Field("InstantiateTime", &CreateAI::InstantiateTime);
  m.Field("nodeMask", &CreateAI::nodeMask);
  m.Field("offsetDistance", &CreateAI::offsetDistance);
  m.Field("Human_Holder", &CreateAI::Human_Holder);
  m.Field("vehicle_holder", &CreateAI::vehicle_holder);
  m.Field("vehicleTimer", &CreateAI::vehicleTimer);
  m.Field("humanTimer", &CreateAI::humanTimer);
  m.Field("CurrentNode", &CreateAI::CurrentNode);
  m.Field("AiVehicleCreated", &CreateAI::AiVehicleCreated);
  m.Field("Humann", &CreateAI::Humann);
  m.Field("numm", &CreateAI::numm);
  m.Field("randomWay", &CreateAI::randomWay);
  m.Field("Dist", &CreateAI::Dist);
}

namespace {
// The road under a node. From a little above it: level files put nodes on the road's
// surface, where a ray starting right there would miss it.
bool GroundBelow(Vector3 node, RaycastHit& hit) {
  // Triggers are ignored so that a zone volume over the road is not taken for the ground.
  return Physics::Raycast(node + Vector3::up(), Vector3::down(), hit, Physics::kInfinity,
                          Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
}
}  // namespace

void CreateAI::Start() { mee = Ref(this); }

void CreateAI::OnDestroy() {
  // Cleared only while it still points here, so that another instance that has since registered
  // itself keeps its place.
  if (mee.get() == Ref(this)) mee = Ref<CreateAI>();
}

void CreateAI::Update() {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai) return;  // no city to fill
  const float dt = Time::deltaTime();

  if (createHumans && !ai->humanTemplates.empty()) {
    // A timer at exactly zero means try now; MoveTowards stops on its target, so the comparison
    // with zero works. From 2, with frames of 0.5 seconds, four frames bring it to zero and the
    // fifth makes the try. The timer is set again even when CeateAIHuman makes nobody.
    if (humanTimer != 0) {
      humanTimer = Mathf::MoveTowards(humanTimer, 0, dt);
    } else {
      const int pick = TrafficRandom::Range(0, static_cast<int>(ai->humanTemplates.size()));
      CeateAIHuman(ai->humanTemplates[pick]);
      humanTimer = InstantiateTime;
    }
  }

  if (createVehicles) {
    if (vehicleTimer != 0) {
      vehicleTimer = Mathf::MoveTowards(vehicleTimer, 0, dt);
    } else {
      const Vector3 at = transform().position();
      Physics::OverlapSphereNonAlloc(at, 300, found_, nodeMask);
      Camera* eye = Camera::main();
      for (Collider* c : found_) {
        if (!c || c->destroyed()) continue;
        Dist = Vector3::Distance(at, c->transform().position());
        if (Dist <= 70 || Dist >= 100 || ai->vehicleTemplates.empty()) continue;
        // Only where the player cannot see the car appear.
        if (eye && eye->InFrustum(c->bounds())) continue;
        InstantiateVehicle(*c);
        // Set once a node has been tried, whether or not a car came of it. The loop goes on, so
        // one pass can make several cars; when no node fits, the timer stays at zero and the
        // search runs again next frame.
        vehicleTimer = InstantiateTime;
        ai = AIContoller::manager.get().get();
        if (!ai) return;
      }
    }
  }
}

void CreateAI::InstantiateVehicle(Collider& nodeCollider) {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai) return;
  if (vehicle_holder && vehicle_holder->transform().childCount() > ai->maxVehicles) return;
  TrafficNode* node = nodeCollider.GetComponent<TrafficNode>();
  if (!node) return;
  CurrentNode = Ref(&node->gameObject());
  const Vector3 at = node->transform().position();
  bool carNear = false;
  for (Collider* c : Physics::OverlapSphere(at, offsetDistance))
    if (c->gameObject().CompareTag("Vehicle")) carNear = true;
  if (ai->vehicleTemplates.empty()) return;
  AIVehicle = ai->vehicleTemplates[TrafficRandom::Range(0, static_cast<int>(ai->vehicleTemplates.size()))];
  if (!AIVehicle) {
    Debug::LogError("CreateAI: the traffic car template is missing.");
    return;
  }
  if (carNear || ai->currentVehicles >= ai->maxVehicles) return;
  if (!GroundBelow(at, hit)) {
    Debug::LogWarning(fmt::format("Raycast failed for node at position ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z));
    return;
  }
  // Counted only after the ground is found, so a failed ray takes up no place. A DespawnWhenFar
  // marked as vehicle gives the place back when the car is destroyed.
  ++ai->currentVehicles;
  GameObject& car = Instantiate(AIVehicle, hit.point + Vector3::up() * 2.0f, Quaternion::identity());
  car.name = "AIVehicle";
  AiVehicleCreated = Ref(&car);
  PlaceOnRoad(car, *node);
}

namespace {
// Turns the car to face a node, level (a node higher up must not tilt it); with no node to
// face (a dead end) it faces away from the node it will drive to, as it would have.
void FaceFlat(Transform& t, const Ref<TrafficNode>& face, const Ref<TrafficNode>& driveTo) {
  const Vector3 at = t.position();
  Vector3 to;
  // The mirrored point lies as far behind the car as driveTo is ahead: at x 10 with driveTo at x
  // 30, it is x -10. With neither node the car keeps its rotation.
  if (face) to = face->transform().position();
  else if (driveTo) to = at * 2.0f - driveTo->transform().position();
  else return;
  to.y = at.y;
  if ((to - at).sqrMagnitude() > 1e-6f) t.LookAt(to);
}
}  // namespace

// Needs the car already standing at the node, because FaceFlat measures from its position. Turning
// must come before the sideways move: the offset runs along the car's own x axis, so the facing
// decides which side of the road it lands on.
void CreateAI::PlaceOnRoad(GameObject& car, TrafficNode& node) {
  TrafficVehicleAI* driver = car.GetComponent<TrafficVehicleAI>();
  if (!driver) return;
  Transform& t = car.transform();
  if (node.mode == "TwoWay") {
    randomWay = TrafficRandom::Range(1, 3);
    // At a dead end the only way is back: a car rolled the other way would start on the far
    // side of the road, into the oncoming lane.
    if (randomWay == 1 && !node.nextNode && node.previousNode) randomWay = 2;
    else if (randomWay == 2 && !node.previousNode && node.nextNode) randomWay = 1;
    // Here the car looks toward the previous node while its driver is sent to the next one. The
    // other branch swaps both, so on a straight road the same widthDistance puts it on the
    // opposite side.
    if (randomWay == 1) {
      driver->laneSide = LaneSide::Left;
      driver->status = "NextPoint";
      FaceFlat(t, node.previousNode, node.nextNode);
      driver->nextNode = node.nextNode;
    } else {
      driver->laneSide = LaneSide::Right;
      driver->status = "PreviousPoint";
      FaceFlat(t, node.nextNode, node.previousNode);
      driver->nextNode = node.previousNode;
    }
    driver->currentNode = Ref(&node);
    t.SetPosition(t.TransformPoint({node.widthDistance, 0, 0}));
  } else {
    driver->laneSide = LaneSide::Right;
    driver->status = "PreviousPoint";
    FaceFlat(t, node.nextNode, Ref<TrafficNode>());
    driver->currentNode = Ref(&node);
    driver->nextNode = node.nextNode;
    // Halving keeps the car nearer the middle: a widthDistance of 4 gives an offset between -2 and
    // 2.
    const float side = TrafficRandom::Range(-node.widthDistance, node.widthDistance) * 0.5f;
    t.SetPosition(t.TransformPoint({side, 0, 0}));
  }
}

void CreateAI::CeateAIHuman(const PrefabRef& human) {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai) return;
  if (!human) {
    Debug::LogError("CreateAI: a pedestrian template is missing.");
    return;
  }
  // Up to 200 units from the rig, then up to 200 more to reach the nav mesh, so a person can
  // appear as far as 400 units away.
  const Vector3 around = transform().position() + TrafficRandom::insideUnitSphere() * 200.0f;
  NavMeshHit spot;
  if (!NavMesh::SamplePosition(around, spot, 200, NavMesh::AllAreas)) return;
  for (Collider* c : Physics::OverlapSphere(spot.position, 25))
    if (c->gameObject().CompareTag("Human") || c->gameObject().CompareTag("Vehicle")) return;
  // The two limits differ by one: with maxHumans at 20, the count refuses at 20 people and the
  // holder at 21 children.
  const bool holderFull = Human_Holder && Human_Holder->transform().childCount() > ai->maxHumans;
  if (ai->currentHumans >= ai->maxHumans || holderFull) return;
  ++ai->currentHumans;
  ++numm;
  GameObject& person = Instantiate(human, spot.position, Quaternion::identity(),
                                   Human_Holder ? &Human_Holder->transform() : nullptr);
  person.name = "Pesdestrian" + std::to_string(numm);
  Humann = Ref(&person);
  WalkNearestPath(person);
}

// A person made near one of the scene's registered paths walks it; elsewhere they wander.
void CreateAI::WalkNearestPath(GameObject& person) {
  constexpr float kNear = 40;
  WaypointPath* best = nullptr;
  // Distance is measured to a path's nearest waypoint, not to the line between waypoints. Starting
  // from 40 with a strict comparison leaves out paths at 40 or more; of distances 55, 30 and 30,
  // the first 30 is kept.
  float bestDistance = kNear;
  const Vector3 at = person.transform().position();
  for (const auto& [name, path] : WPS_WaypointSystem::Paths.get()) {
    if (!path || path->count() == 0) continue;
    const float d = Vector3::Distance(path->point(path->Nearest(at)), at);
    if (d < bestDistance) bestDistance = d, best = path.get();
  }
  if (!best) return;
  WaypointWalker* walker = person.GetComponent<WaypointWalker>();
  if (!walker) walker = &person.AddComponent<WaypointWalker>();
  walker->path = Ref(best);
}

void CreateAI::CreateEnemyVehicles_OnSide(Transform& place) {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai || ai->vehicleTemplates.empty() || !ai->vehicleTemplates[0]) {
    Debug::LogError("CreateAI: the traffic car template is missing.");
    return;
  }
  GameObject& car = Instantiate(ai->vehicleTemplates[0], place.position(), place.localRotation());
  car.name = "AIVehicle_Enemy";
  // Switching the component off stops its Update, and with it the distance check that would remove
  // the car.
  if (auto* d = car.GetComponentInChildren<DespawnWhenFar>(true)) d->set_enabled(false);
  if (auto* driver = car.GetComponent<TrafficVehicleAI>()) driver->vehicleStatus = VehicleStatus::EmptyOff;
}

void CreateAI::CreateEnemyVehicles(TrafficNode& node) {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai || ai->vehicleTemplates.empty() || !ai->vehicleTemplates[0]) {
    Debug::LogError("CreateAI: the traffic car template is missing.");
    return;
  }
  const Vector3 at = node.transform().position();
  const Transform* parent = node.transform().parent();
  const bool water = parent && parent->gameObject().CompareTag("Water");
  Debug::Log("CreateEnemyVehicles at " + node.gameObject().name + ": boat " + (water ? "yes" : "no"));
  if (!water) Debug::LogError("CreateEnemyVehicles: " + node.gameObject().name + " -- its parent is not tagged Water");
  if (!GroundBelow(at, hit)) {
    // Nothing to stand on: no car (the last one made is left where it is).
    Debug::LogWarning(fmt::format("Raycast failed for node at position ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z));
    return;
  }
  // No limit is tested here, yet the car is counted, so it leaves less room for street traffic.
  ++ai->currentVehicles;
  GameObject& car = Instantiate(ai->vehicleTemplates[0], hit.point + Vector3::up() * 2.0f, Quaternion::identity());
  car.name = "AIVehicle_Enemy";
  AiVehicleCreated = Ref(&car);
  if (auto* d = car.GetComponentInChildren<DespawnWhenFar>(true)) d->set_enabled(false);
  PlaceOnRoad(car, node);
}

void CreateAI::CreateEnemyVehiclesAt(std::string nodeName) {
  GameObject* o = GameObject::Find(nodeName);
  TrafficNode* node = o ? o->GetComponent<TrafficNode>() : nullptr;
  if (!node) {
    Debug::LogWarning("CreateEnemyVehicles: no road node named " + nodeName);
    return;
  }
  CreateEnemyVehicles(*node);
}

void CreateAI::CreateEnemyVehiclesOnSideOf(std::string objectName) {
  GameObject* o = GameObject::Find(objectName);
  if (!o) {
    Debug::LogWarning("CreateEnemyVehicles_OnSide: no object named " + objectName);
    return;
  }
  CreateEnemyVehicles_OnSide(o->transform());
}
