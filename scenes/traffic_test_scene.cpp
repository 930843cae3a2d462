// The traffic yard: a small road network from data/levels/traffic_test.json with the hero
// at its start pose, the city's population controller and its templates, so traffic and
// pedestrians can be watched (and scripted) without the whole career city.
#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/level/level_components.h"
#include "platform/level/level_builder.h"
#include "platform/render/data_node.h"
#include "platform/render/render.h"
#include "scenes/scene_builders.h"
#include "scenes/traffic_population.h"
#include "scenes/walking_hero.h"
#include "world/ai_contoller.h"
#include "world/create_ai.h"
#include "world/wps_waypoints.h"

namespace scenes {

namespace {
// The level's "traffic" section: brake zones by the name of a zone and their speed.
void CheckTrafficSection(const DataNode& n) {
  for (const DataNode& z : n["brakeZones"].Elements()) {
    (void)z["zone"].String();
    (void)z["targetSpeed"].Positive(50);
  }
}
}  // namespace

void BuildTrafficTestScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("traffic_test"), {LevelSection{"traffic", CheckTrafficSection}});
  GameObject& root = BuildLevel(rt, level);
  constexpr int kNodeLayer = 2;  // "Ignore Raycast": rays for the ground pass through nodes
  BuildTrafficNetwork(root, kNodeLayer);
  if (level.ok) {
    const DataNode traffic = level.Section("traffic");
    for (const DataNode& z : traffic["brakeZones"].Elements()) {
      Transform* zone = root.transform().Find("Zones/" + z["zone"].String());
      if (zone) zone->gameObject().AddComponent<AIBrakeZone>().targetSpeed = z["targetSpeed"].Positive(50);
    }
  }
  // The level's paths are the waypoint paths people walk; the registry knows them by name.
  if (Transform* paths = root.transform().Find("Paths")) {
    for (Transform* p : paths->children())
      if (auto* route = p->gameObject().GetComponent<Route>()) p->gameObject().AddComponent<WaypointPath>().loop = route->loop;
    paths->gameObject().AddComponent<WPS_WaypointSystem>();
  }
  RenderSettings::SetAmbientLight({0.35f, 0.37f, 0.42f, 1});

  const WalkingHero walker = BuildWalkingHero(rt, level);
  GameObject& hero = *walker.hero;
  // Cars stop for him and people step out of his way.
  auto& presence = hero.AddComponent<TrafficObstacle>();
  presence.radius = 0.4f;
  presence.scary = true;
  auto& spawner = hero.AddComponent<CreateAI>();
  spawner.nodeMask = 1 << kNodeLayer;
  GameObject& humans = rt.CreateObject("Humans");
  spawner.Human_Holder = Ref(&humans);

  GameObject& controller = rt.CreateObject("AIController");
  auto& ai = controller.AddComponent<AIContoller>();
  ai.vehicleTemplates = {TrafficCarTemplate()};
  ai.humanTemplates = {PedestrianTemplate()};
  ai.playerCamera = Ref(walker.camera);
}

}  // namespace scenes
