#include "scenes/career_city_traffic.h"

#include <string>
#include <vector>

#include "career/career_game_play_manager.h"
#include "career/cut_scenes.h"
#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/level/level_components.h"
#include "platform/level/level_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/data_node.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/scene_builders.h"
#include "scenes/traffic_population.h"
#include "world/accident.h"
#include "world/ai_contoller.h"
#include "world/create_ai.h"
#include "world/player_traffic_car.h"
#include "world/wps_waypoints.h"

namespace scenes {

namespace {
constexpr int kNodeLayer = 2;  // "Ignore Raycast": rays for the ground pass through nodes

// How fast a scene rider goes along its route, as its WaypointMover's speed.
float RiderSpeed(const DataNode& rider, const std::string& object, float fallback) {
  return LevelTunable(rider["speed"], BoundField(&WaypointMover::speed), object, fallback);
}

// The speed cars keep to inside a brake zone, as its AIBrakeZone's.
float BrakeSpeed(const DataNode& z) {
  return LevelTunable(z["targetSpeed"], BoundField(&AIBrakeZone::targetSpeed), z["zone"].String(), 50.0f);
}

void CheckRoute(const DataNode& n, const std::string& object) {
  if (n["route"].size() < 2) n["route"].Fail("a route of at least two points");
  for (const DataNode& p : n["route"].Elements()) (void)p.Vec3();
  (void)RiderSpeed(n, object, 5);
}

// The level's "traffic" section: brake zones by the name of a zone and their speed, and the
// street accident a career level's opening scene shows.
void CheckTrafficSection(const DataNode& n) {
  std::vector<std::string> warnings;
  n.CheckKeys({"brakeZones", "accident", "comment"}, warnings);
  for (const DataNode& z : n["brakeZones"].Elements()) {
    (void)BrakeSpeed(z);
  }
  if (const DataNode a = n["accident"]; a.exists()) {
    a.CheckKeys({"level", "van", "car", "pedestrian", "switchCam", "view", "comment"}, warnings);
    const int level = a["level"].Int();
    if (level < 0 || level > 5) a["level"].Fail("a career level from 0 to 5");
    CheckRoute(a["van"], "AccidentVan");
    CheckRoute(a["car"], "AccidentCar");
    CheckRoute(a["pedestrian"], "AccidentPedestrian");
    (void)a["switchCam"].Vec3();
    (void)a["view"]["position"].Vec3();
    (void)a["view"]["yaw"].Float(0);
  }
  for (const std::string& w : warnings) Debug::LogWarning(w);
}

// The scene's drivable vehicles in the traffic: a car for the others to keep behind, the
// hero's while he drives it. The tank is one too, a wide one that takes no money.
void JoinTraffic(Runtime& rt) {
  std::vector<GameObject*> vehicles;
  for (GameObject* o : rt.AllObjects())
    if ((o->GetComponent<VehicleControl>() || o->GetComponent<TankController>()) && !o->GetComponent<TrafficVehicleAI>())
      vehicles.push_back(o);
  for (GameObject* o : vehicles) {
    auto& driver = o->AddComponent<TrafficVehicleAI>();
    driver.vehicleStatus = VehicleStatus::EmptyOff;
    VehicleControl* v = o->GetComponent<VehicleControl>();
    if (!v) {
      driver.halfWidth = 1.8f, driver.halfLength = 3.1f;
      continue;
    }
    if (v->wheels.size() == 2) driver.halfWidth = 0.5f, driver.halfLength = 1.1f;  // a bike
    auto& link = o->AddComponent<PlayerTrafficCar>();
    link.driver = Ref(&driver);
    link.control = Ref(v);
  }
}

// ---- The street accident ----

GameObject& MakeRoute(Runtime& rt, const std::string& name, GameObject& parent, const DataNode& n) {
  GameObject& path = rt.CreateObject(name, &parent.transform());
  int i = 0;
  for (const DataNode& p : n["route"].Elements()) {
    GameObject& point = rt.CreateObject("Point" + std::to_string(i++), &path.transform());
    point.transform().SetPosition(p.Vec3());
  }
  path.AddComponent<WaypointPath>();
  return path;
}

WaypointMover& Ride(GameObject& o, GameObject& path, float speed) {
  auto& mover = o.AddComponent<WaypointMover>();
  mover.pathContainer = Ref(path.GetComponent<WaypointPath>());
  mover.speed = speed;
  return mover;
}

// A car that drives the scene: a kinematic body, so it meets the scene's markers and the
// pedestrian as it rides its route.
GameObject& SceneCar(Runtime& rt, const std::string& name, GameObject& parent, Vector3 scale, Color paint) {
  GameObject& car = rt.CreateObject(name, &parent.transform());
  GameObject& model = rt.CreateObject(name + "Model", &car.transform());
  model.transform().SetLocalScale(scale);
  if (!ModelLibrary::Get().BuildInto("car", model)) {
    auto& r = model.AddComponent<Renderer>();
    r.size = {1.8f, 1.4f, 4.2f};
    model.transform().SetLocalPosition({0, 0.7f, 0});
  }
  for (Renderer* r : model.GetComponentsInChildren<Renderer>(true))
    if (r->gameObject().name == "Body" || r->gameObject().name == "Roof") {
      auto m = std::make_shared<Material>(name + "Paint");
      m->color = paint;
      r->SetSharedMaterial(m);
    }
  auto& box = car.AddComponent<BoxCollider>();
  box.center = {0, 0.75f * scale.y, 0};
  box.size = {1.8f * scale.x, 1.5f * scale.y, 4.4f * scale.z};
  car.AddComponent<Rigidbody>().isKinematic = true;
  // The street's traffic keeps behind it, standing or riding.
  auto& obstacle = car.AddComponent<TrafficObstacle>();
  obstacle.radius = 1.5f * scale.z;
  obstacle.person = false;
  return car;
}

// A pedestrian whose body parts fall when hit: each a kinematic body whose collider is off
// until then.
GameObject& ScenePedestrian(Runtime& rt, GameObject& parent) {
  GameObject& p = rt.CreateObject("AccidentPedestrian", &parent.transform());
  p.tag = "Pedestrians";
  auto& capsule = p.AddComponent<CapsuleCollider>();
  capsule.isTrigger = true;
  capsule.center = {0, 0.9f, 0};
  capsule.radius = 0.35f;
  capsule.height = 1.8f;
  p.AddComponent<TrafficObstacle>().radius = 0.35f;
  struct Part {
    const char* name;
    PrimitiveType shape;
    Vector3 at, size;
    Color color;
  };
  const Part parts[] = {
      {"LegLeft", PrimitiveType::Box, {-0.12f, 0.42f, 0}, {0.18f, 0.84f, 0.2f}, Color(0.15f, 0.2f, 0.45f, 1)},
      {"LegRight", PrimitiveType::Box, {0.12f, 0.42f, 0}, {0.18f, 0.84f, 0.2f}, Color(0.15f, 0.2f, 0.45f, 1)},
      {"Torso", PrimitiveType::Box, {0, 1.14f, 0}, {0.5f, 0.6f, 0.28f}, Color(0.85f, 0.3f, 0.2f, 1)},
      {"Head", PrimitiveType::Sphere, {0, 1.62f, 0}, {0.26f, 0.26f, 0.26f}, Color(0.9f, 0.72f, 0.58f, 1)},
  };
  for (const Part& part : parts) {
    GameObject& o = rt.CreateObject(std::string("Accident") + part.name, &p.transform());
    o.transform().SetLocalPosition(part.at);
    auto& r = o.AddComponent<Renderer>();
    r.shape = part.shape;
    r.size = part.size;
    auto m = std::make_shared<Material>(o.name);
    m->color = part.color;
    r.SetSharedMaterial(m);
    auto& body = o.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.mass = 10;
    auto& box = o.AddComponent<BoxCollider>();
    box.size = part.size;
    box.set_enabled(false);
  }
  return p;
}

GameObject& Marker(Runtime& rt, const std::string& name, const std::string& tag, GameObject& parent, Vector3 at,
                   Vector3 size) {
  GameObject& o = rt.CreateObject(name, &parent.transform());
  o.tag = tag;
  o.transform().SetPosition(at);
  auto& box = o.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = size;
  return o;
}

// The opening scene of the accident's level: a van pulls up and is gone as its passenger
// steps out and crosses the street, a car runs into them. The camera rides with the van,
// then watches the passenger (switch target 1) and the crossing (switch target 0).
void BuildAccident(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager) {
  if (!level.ok) return;
  const DataNode a = level.Section("traffic")["accident"];
  if (!a.exists()) return;
  const int index = a["level"].Int();
  if (index < 0 || index >= static_cast<int>(manager.CutScenes.size()) || !manager.CutScenes[index]) return;
  GameObject& cut = *manager.CutScenes[index];
  auto* scene = cut.GetComponent<CareerGM_Cut_Scene>();
  if (!scene) return;
  GameObject& root = rt.CreateObject("Accident", &cut.transform());

  GameObject& view = rt.CreateObject("AccidentView", &root.transform());
  view.transform().SetPositionAndRotation(a["view"]["position"].Vec3(),
                                          Quaternion::Euler(0, a["view"]["yaw"].Float(0), 0));
  GameObject& walker = ScenePedestrian(rt, root);
  Ride(walker, MakeRoute(rt, "AccidentWalk", root, a["pedestrian"]), RiderSpeed(a["pedestrian"], walker.name, 2));
  walker.SetActive(false);  // in the van until it stops

  GameObject& van = SceneCar(rt, "AccidentVan", root, {1.15f, 1.5f, 1.25f}, Color(0.92f, 0.92f, 0.88f, 1));
  Ride(van, MakeRoute(rt, "AccidentVanRoute", root, a["van"]), RiderSpeed(a["van"], van.name, 8));
  van.AddComponent<Accident>().otherObject = Ref(&walker);
  GameObject& car = SceneCar(rt, "AccidentCar", root, {1, 1, 1}, Color(0.1f, 0.35f, 0.8f, 1));
  Ride(car, MakeRoute(rt, "AccidentCarRoute", root, a["car"]), RiderSpeed(a["car"], car.name, 12));
  car.AddComponent<Accident>().otherObject = Ref(&walker);

  // The van stops just short of its route's end; the car's cut comes before the crossing.
  std::vector<DataNode> vanRoute = a["van"]["route"].Elements();
  const Vector3 stop = vanRoute.back().Vec3();
  const Vector3 before = vanRoute[vanRoute.size() - 2].Vec3();
  Marker(rt, "AccidentVanStop", "VAN", root, stop + (before - stop).normalized() * 1.5f + Vector3::up(),
         {3, 3, 1.5f});
  Marker(rt, "AccidentSwitchCam", "SwitchCam", root, a["switchCam"].Vec3(), {4, 3, 1.5f});

  // The camera looks at its target: a point above the walker keeps them in the lower half
  // of the screen, clear of the briefing typed over the scene.
  GameObject& walkerView = rt.CreateObject("AccidentPedestrianView", &walker.transform());
  walkerView.transform().SetLocalPosition({0, 3, 0});
  scene->target = Ref(&van);
  scene->switchTargets = {Ref(&view), Ref(&walkerView)};
}
}  // namespace

// A brake zone must name one of the level's zones, or it slows no one.
void CheckBrakeZones(const LevelData& level) {
  const DataNode zones = level.Section("traffic")["brakeZones"];
  for (const DataNode& z : zones.Elements()) {
    const std::string name = z["zone"].String();
    RequireZone(level, name, z["zone"].path(), "the zone cars slow down in");
  }
}

LevelSection TrafficSection() { return {"traffic", CheckTrafficSection, CheckBrakeZones}; }

CityTraffic BuildCityTraffic(Runtime& rt, GameObject& levelRoot, const LevelData& level, GameObject& hero,
                             GameObject& camera, bool drawn) {
  CityTraffic made;
  BuildTrafficNetwork(levelRoot, kNodeLayer);
  if (level.ok) {
    const DataNode traffic = level.Section("traffic");
    for (const DataNode& z : traffic["brakeZones"].Elements()) {
      Transform* zone = levelRoot.transform().Find("Zones/" + z["zone"].String());
      if (zone) zone->gameObject().AddComponent<AIBrakeZone>().targetSpeed = BrakeSpeed(z);
    }
  }
  // The level's paths are the waypoint paths people walk; the registry knows them by name.
  if (Transform* paths = levelRoot.transform().Find("Paths")) {
    for (Transform* p : paths->children())
      if (auto* route = p->gameObject().GetComponent<Route>())
        p->gameObject().AddComponent<WaypointPath>().loop = route->loop;
    paths->gameObject().AddComponent<WPS_WaypointSystem>();
  }

  // Cars stop for the hero and people step out of his way.
  auto& presence = hero.AddComponent<TrafficObstacle>();
  presence.radius = 0.4f;
  presence.scary = true;
  made.spawner = &hero.AddComponent<CreateAI>();
  made.spawner->nodeMask = 1 << kNodeLayer;
  GameObject& humans = rt.CreateObject("Humans");
  made.spawner->Human_Holder = Ref(&humans);

  GameObject& controller = rt.CreateObject("AIController");
  made.controller = &controller.AddComponent<AIContoller>();
  // One car in six on the streets is a patrol car with its siren going.
  PrefabRef car = TrafficCarTemplate(drawn);
  made.controller->vehicleTemplates = {car, car, car, car, car, TrafficCarTemplate(drawn, true)};
  made.controller->humanTemplates = {PedestrianTemplate(drawn)};
  made.controller->playerCamera = Ref(&camera);
  JoinTraffic(rt);
  return made;
}

void BuildCareerCityTraffic(Runtime& rt, GameObject& levelRoot, const LevelData& level,
                            CareerGamePlayManager& manager, GameObject& hero, GameObject& camera) {
  BuildCityTraffic(rt, levelRoot, level, hero, camera);
  BuildAccident(rt, level, manager);
}

}  // namespace scenes
