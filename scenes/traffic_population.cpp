/*
 * Builds the prefabs for the city's cars and walkers. Each template gives MakePrefab a function
 * that tries the library model first, falls back on one primitive shape, then adds the collider,
 * the movement parts and the despawn check. The renderer found or made at the start is handed to
 * the despawn check at the end, so that check has a body to refer to in either case.
 */
#include "scenes/traffic_population.h"

#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/traffic/pedestrian.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"
#include "world/brake_light_emission.h"
#include "world/despawn_when_far.h"

namespace scenes {

namespace {
// Takes the first renderer whose object bears exactly this name, or gives null when none does.
Renderer* FindPart(GameObject& root, const std::string& name) {
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(true))
    if (r->gameObject().name == name) return r;
  return nullptr;
}
}  // namespace

PrefabRef TrafficCarTemplate(bool drawn, bool police) {
  return MakePrefab(police ? "PoliceCar" : "TrafficCar", [drawn, police](GameObject& root) {
    root.tag = "Vehicle";
    Renderer* body = nullptr;
    Renderer* lights = nullptr;
    if (drawn && ModelLibrary::Get().BuildInto("car", root)) {
      body = FindPart(root, "Body");
      lights = FindPart(root, "BrakeLights");
    }
    // Reached when no model was drawn, and also when one was built but holds no part named Body.
    if (!body) {
      GameObject& shape = root.runtime().CreateObject("Body", &root.transform());
      shape.transform().SetLocalPosition({0, 0.75f, 0});
      body = &shape.AddComponent<Renderer>();
      body->size = {1.8f, 1.3f, 4.2f};
      body->SetSharedMaterials({std::make_shared<Material>("CarPaint"),
                                std::make_shared<Material>("BrakeLight")});
      // The plain shape wears both materials, so its brake lights are on the body's own renderer.
      lights = body;
    }
    auto& box = root.AddComponent<BoxCollider>();
    box.center = {0, 0.75f, 0};
    // Centred at 0.75 and 1.5 high, the box spans 0 to 1.5 and so reaches down to the origin; the
    // plain shape, 1.3 high, stops at 0.1.
    box.size = {1.8f, 1.5f, 4.4f};
    root.AddComponent<Rigidbody>().isKinematic = true;
    root.AddComponent<TrafficVehicleController>();
    root.AddComponent<TrafficVehicleAI>();
    auto& sound = root.AddComponent<VehicleSound>();
    if (police) {
      sound.sirenClip = "Siren";
      // The light bar: red on the driver's side, blue on the other, both glowing.
      for (int side = 0; side < 2; ++side) {
        GameObject& lamp = root.runtime().CreateObject(side ? "SirenBlue" : "SirenRed", &root.transform());
        // Each lamp is 0.55 wide and centred 0.3 off the middle, so it spans 0.025 to 0.575 and
        // leaves 0.05 between the two.
        lamp.transform().SetLocalPosition({side ? 0.3f : -0.3f, 1.5f, -0.2f});
        auto& look = lamp.AddComponent<Renderer>();
        look.size = {0.55f, 0.16f, 0.3f};
        const Color glow = side ? Color(0.15f, 0.35f, 1, 1) : Color(1, 0.1f, 0.1f, 1);
        look.material().color = glow;
        look.material().EnableKeyword("_EMISSION");
        look.material().SetColor("_EmissionColor", glow);
      }
    }
    auto& despawn = root.AddComponent<DespawnWhenFar>();
    despawn.vehicle = true;
    despawn.myRoot = Ref(&root);
    despawn.myBody = Ref(body);
    auto& brakes = root.AddComponent<BrakeLightEmission>();
    brakes.brakeLightRenderer = Ref(lights);
  });
}

PrefabRef PedestrianTemplate(bool drawn) {
  return MakePrefab("Pedestrian", [drawn](GameObject& root) {
    root.tag = "Human";
    Renderer* body = nullptr;
    if (drawn && ModelLibrary::Get().BuildInto("pedestrian", root)) {
      // No part is looked up by name here: the first renderer stands for the whole body, and an
      // empty list leads to the plain capsule.
      auto parts = root.GetComponentsInChildren<Renderer>(true);
      if (!parts.empty()) body = parts.front();
    }
    if (!body) {
      GameObject& shape = root.runtime().CreateObject("Body", &root.transform());
      shape.transform().SetLocalPosition({0, 0.9f, 0});
      body = &shape.AddComponent<Renderer>();
      body->shape = PrimitiveType::Capsule;
      body->size = {0.6f, 1.8f, 0.6f};
    }
    // A trigger: the crowd keeps people apart; physics need only find them.
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    auto& agent = root.AddComponent<NavMeshAgent>();
    // The same radius as the trigger above and the obstacle below; change the three together.
    agent.radius = 0.35f;
    agent.speed = 1.4f;
    // Street crowds need no finest avoidance; it is most of a crowd's cost.
    agent.obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    root.AddComponent<TrafficObstacle>().radius = 0.35f;
    root.AddComponent<Pedestrian>();
    auto& despawn = root.AddComponent<DespawnWhenFar>();
    despawn.human = true;
    despawn.myRoot = Ref(&root);
    despawn.myBody = Ref(body);
  });
}

}  // namespace scenes
