// The living city's cost: a frame of the career city with its full population around the
// flying hero (10 cars and 10 people, made and taken away as he goes), and a stress run of 50 to 200 cars and as many
// pedestrians on a larger network, to show how a frame grows with the crowd.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "career/career_city_controls.h"
#include "platform/engine/engine.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/traffic/pedestrian.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/level/level_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/memory_store.h"
#include "platform/ui/controls.h"
#include "scenes/game_setup.h"
#include "scenes/traffic_population.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "world/ai_contoller.h"
#include "world/create_ai.h"

namespace {

std::unique_ptr<Runtime> MakeRuntime() {
  scenes::RegisterComponentTypes();
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  config.seed = 7;
  auto rt = std::make_unique<Runtime>(std::move(config));
  scenes::InstallPlatformServices(*rt);
  rt->logger().SetEnabled(false);  // the game's own lines are not what is measured
  return rt;
}

constexpr double kFrame = 1.0 / 60.0;

// The career city as the game plays it, on its first level: the briefing closed, the hero
// flying in circles over the streets, and the streets filled around him (10 cars and 10
// people, made ahead of him and taken away behind). Goal: at most 1 ms a frame headless.
void BM_CityPopulationFrame(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  Prefs::SetInt(keys::CareerMode, 1);
  Prefs::SetInt(keys::CareerLevel, 0);
  OpenScene(host, scene_id::CareerCity);
  for (int i = 0; i < 60 * 12; ++i) {
    if (GameObject* start = GameObject::Find(career_city_controls::StartMissionButton); start && start->activeInHierarchy())
      start->GetComponent<Button>()->Click();
    host.Frame();
  }
  if (auto* fly = FindObjectOfType<FlyingController>()) fly->TakeOff();
  GameObject* hero = GameObject::Find(career_city_controls::Player);
  AIContoller* ai = AIContoller::manager.get().get();
  if (!hero || !ai) {
    state.SkipWithError("the city has no hero or no population controller");
    return;
  }
  // A slow circle over the streets at 4 m/s, 12 m up, facing his way.
  double t = 0;
  auto fly = [&] {
    t += kFrame;
    const float a = static_cast<float>(t * 4.0 / 70.0);
    hero->transform().SetPositionAndRotation({std::cos(a) * 70, 12, std::sin(a) * 70},
                                             Quaternion::LookRotation({-std::sin(a), 0, std::cos(a)}));
    host.Frame();
  };
  for (int i = 0; i < 60 * 90 && (ai->currentVehicles < 10 || ai->currentHumans < 10); ++i) fly();
  int cars = 0, people = 0;
  for (auto _ : state) {
    fly();
    cars += ai->currentVehicles;
    people += ai->currentHumans;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["cars"] = cars / n;
  state.counters["people"] = people / n;
  state.counters["flying"] = FlyingController::flying.get() ? 1 : 0;
}
BENCHMARK(BM_CityPopulationFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A 600 x 600 m grid of two-way streets every 60 m with a node every 30 m, blocks of
// buildings between them, and `n` cars and `n` pedestrians spread over it.
struct StressCity {
  std::unique_ptr<Runtime> rt = MakeRuntime();
  std::vector<TrafficNode*> nodes;

  explicit StressCity(int n) {
    Runtime& r = *rt;
    r.BeginConstruction();
    GameObject& ground = r.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {640, 1, 640};
    NavMeshGeometry nav;
    nav.AddQuad({0, 0, 0}, {620, 620});
    for (int bx = 0; bx < 10; ++bx)
      for (int bz = 0; bz < 10; ++bz)
        nav.AddBox({-270.0f + 60 * bx, 6, -270.0f + 60 * bz}, {40, 12, 40}, {}, NavMesh::NotWalkable);
    // Nodes on the streets x, z = -300, -240, ... 300.
    constexpr int kCount = 21;  // every 30 m
    auto at = [](int i) { return -300.0f + 30.0f * i; };
    std::vector<std::vector<TrafficNode*>> grid(kCount, std::vector<TrafficNode*>(kCount, nullptr));
    for (int i = 0; i < kCount; ++i)
      for (int j = 0; j < kCount; ++j) {
        if (i % 2 && j % 2) continue;  // inside a block
        GameObject& go = r.CreateObject("Node");
        go.transform().SetPosition({at(i), 0, at(j)});
        auto& node = go.AddComponent<TrafficNode>();
        node.widthDistance = 2.5f;
        grid[i][j] = &node;
        nodes.push_back(&node);
      }
    for (int i = 0; i < kCount; ++i)
      for (int j = 0; j < kCount; ++j) {
        if (!grid[i][j]) continue;
        if (j + 1 < kCount && grid[i][j + 1] && i % 2 == 0) grid[i][j]->LinkTo(*grid[i][j + 1]);
        if (i + 1 < kCount && grid[i + 1][j] && j % 2 == 0) grid[i][j]->LinkTo(*grid[i + 1][j]);
      }
    r.EndConstruction();
    NavMeshBuildSettings settings;
    settings.cellSize = 0.5f;
    r.Service<NavMeshService>().Bake(nav, settings);

    const PrefabRef car = scenes::TrafficCarTemplate(false);
    uint32_t s = 99;
    auto next = [&] {
      s = s * 1664525u + 1013904223u;
      return s >> 8;
    };
    for (int k = 0; k < n; ++k) {
      TrafficNode& from = *nodes[next() % nodes.size()];
      TrafficNode* to = from.Choose(true, nullptr);
      if (!to) to = from.Choose(false, nullptr);
      Vector3 dir = to->transform().position() - from.transform().position();
      dir = dir.normalized();
      const Vector3 right{dir.z, 0, -dir.x};
      GameObject& go = r.Instantiate(car, from.transform().position() + right * 2.5f + dir * 10.0f,
                                     Quaternion::LookRotation(dir));
      auto* ai = go.GetComponent<TrafficVehicleAI>();
      ai->currentNode = Ref(&from);
      ai->nextNode = Ref(to);
    }
    for (int k = 0; k < n; ++k) {
      GameObject& go = r.CreateObject("Walker");
      // On a pavement beside a street.
      const int i = static_cast<int>(next() % 10), j = static_cast<int>(next() % 10);
      go.transform().SetPosition({-270.0f + 60 * i + 23, 0, -270.0f + 60 * j + static_cast<float>(next() % 40) - 20});
      auto& agent = go.AddComponent<NavMeshAgent>();
      agent.radius = 0.35f;
      agent.speed = 1.4f;
      agent.obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;  // as the city's
      go.AddComponent<TrafficObstacle>().radius = 0.35f;
      go.AddComponent<Pedestrian>();
    }
    for (int i = 0; i < 120; ++i) r.Frame(kFrame);  // under way
  }
};

void BM_TrafficStress(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  StressCity city(n);
  for (auto _ : state) city.rt->Frame(kFrame);
  state.counters["cars"] = n;
  state.counters["people"] = n;
}
BENCHMARK(BM_TrafficStress)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
