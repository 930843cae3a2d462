// Navigation costs: baking a city's nav mesh, nearest-point queries and a crowd's frame,
// each beside the raw Detour call where one compares.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>

#include "bench/bench_runtime.h"
#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_detail.h"

namespace {
// 400 x 400 m of city: 10 x 10 blocks of 30 m buildings of varied heights on 10 m streets,
// pavements round each block, a few parked-car and kiosk props in the streets.
NavMeshGeometry CityBlocks() {
  NavMeshGeometry g;
  g.AddQuad({0, 0, 0}, {400, 400});
  for (int bx = 0; bx < 10; ++bx)
    for (int bz = 0; bz < 10; ++bz) {
      const float cx = -180.0f + 40.0f * bx, cz = -180.0f + 40.0f * bz;
      const float h = 8.0f + static_cast<float>((bx * 7 + bz * 13) % 6) * 6.0f;
      g.AddBox({cx, 0.1f, cz}, {32, 0.2f, 32});  // the pavement, a kerb high
      g.AddBox({cx, h * 0.5f, cz}, {28, h, 28}, Quaternion::Euler(0, (bx + bz) % 3 * 5.0f, 0),
               NavMesh::NotWalkable);
      g.AddBox({cx + 18, 0.75f, cz + 5}, {2, 1.5f, 4.5f});  // a parked car
      g.AddBox({cx - 5, 1.25f, cz + 18}, {2, 2.5f, 2});     // a kiosk
    }
  return g;
}

void BM_BakeCityNavMesh(benchmark::State& state) {
  const NavMeshGeometry city = CityBlocks();
  NavMeshBuildSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  int polys = 0, tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = MakeRuntime();  // a fresh service: no cached bake
    NavMeshService& nav = rt->Service<NavMeshService>();
    state.ResumeTiming();
    std::string error;
    if (!nav.Bake(city, settings, &error)) state.SkipWithError(error.c_str());
    polys = nav.polygonCount();
    tiles = nav.tileCount();
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = polys;
  state.counters["tiles"] = tiles;
}
// 0: the machine's cores (at most 8); 1: one worker, the plain Recast pipeline's cost.
BENCHMARK(BM_BakeCityNavMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct BakedCity {
  std::unique_ptr<Runtime> rt = MakeRuntime();
  NavMeshService& nav = rt->Service<NavMeshService>();
  BakedCity() { nav.Bake(CityBlocks(), NavMeshBuildSettings{}); }
};

// Points scattered over the city, just above the ground (about half fall in buildings).
std::vector<Vector3> CityPoints(int n) {
  std::vector<Vector3> out;
  uint32_t s = 12345;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < n; ++i)
    out.push_back({next() * 396 - 198, 0.5f + next(), next() * 396 - 198});
  return out;
}

// Points on the streets and pavements (the city must be baked).
std::vector<Vector3> StreetPoints(int n) {
  std::vector<Vector3> out;
  for (Vector3 p : CityPoints(n * 4)) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(p, hit, 2, NavMesh::AllAreas)) out.push_back(hit.position);
    if (static_cast<int>(out.size()) == n) break;
  }
  return out;
}

void BM_SamplePosition(benchmark::State& state) {
  BakedCity city;
  const auto points = CityPoints(1024);
  const float within = static_cast<float>(state.range(0));
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    NavMeshHit hit;
    found += NavMesh::SamplePosition(points[i++ & 1023], hit, within, NavMesh::AllAreas);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
// 2 m: a point by the street; 200 m: the pedestrian spawner's reach.
BENCHMARK(BM_SamplePosition)->Arg(2)->Arg(200);

// The same query straight to Detour, one fixed 2 m box.
void BM_RawDetourFindNearestPoly(benchmark::State& state) {
  BakedCity city;
  const auto points = CityPoints(1024);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(city.nav.detail()->mesh.get(), 2048);
  const float extents[3] = {2, 2, 2};
  dtQueryFilter filter;
  size_t i = 0;
  for (auto _ : state) {
    const Vector3& p = points[i++ & 1023];
    const float center[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(center, extents, &filter, &ref, nearest);
    benchmark::DoNotOptimize(ref);
  }
  dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_RawDetourFindNearestPoly);

// 100 pedestrians walking between street points, each off to a new one when it arrives.
void BM_Crowd100AgentsFrame(benchmark::State& state) {
  BakedCity city;
  const auto points = StreetPoints(1024);
  size_t next = 0;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = city.rt->CreateObject("Pedestrian");
    o.transform().SetPosition(points[next++]);
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = 1.5f;
    a.onArrived = [&](NavMeshAgent& me) { me.SetDestination(points[next++ & 1023]); };
    a.obstacleAvoidanceType = static_cast<ObstacleAvoidanceType>(state.range(0));
    a.SetDestination(points[next++]);
  }
  for (int i = 0; i < 120; ++i) city.rt->Frame(1.0 / 60);  // paths planned, walking
  for (auto _ : state) city.nav.Tick(1.0f / 60);
  int walking = 0;
  for (auto* a : city.rt->FindObjectsOfType<NavMeshAgent>()) walking += a->isOnNavMesh();
  state.counters["on_mesh"] = walking;
}
// Good quality avoidance (the default), and High.
BENCHMARK(BM_Crowd100AgentsFrame)
    ->Arg(static_cast<int>(ObstacleAvoidanceType::GoodQualityObstacleAvoidance))
    ->Arg(static_cast<int>(ObstacleAvoidanceType::HighQualityObstacleAvoidance))
    ->Unit(benchmark::kMicrosecond);

// The same crowd on Detour directly: its update alone, no transforms or arrivals.
void BM_RawDetourCrowd100Update(benchmark::State& state) {
  BakedCity city;
  const auto points = StreetPoints(1024);
  dtNavMesh* mesh = city.nav.detail()->mesh.get();
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(128, 0.8f, mesh);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 2048);
  dtQueryFilter filter;
  const float extents[3] = {2, 2, 2};
  auto snap = [&](Vector3 p, float* out) {
    const float c[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    query->findNearestPoly(c, extents, &filter, &ref, out);
    return ref;
  };
  size_t next = 0;
  for (int i = 0; i < 100; ++i) {
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 1.5f;
    params.collisionQueryRange = 6;
    params.pathOptimizationRange = 15;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 2;  // the agents' default quality
    float at[3], to[3];
    snap(points[next++], at);
    const int idx = crowd->addAgent(at, &params);
    const dtPolyRef ref = snap(points[next++], to);
    crowd->requestMoveTarget(idx, ref, to);
  }
  for (int i = 0; i < 120; ++i) crowd->update(1.0f / 60, nullptr);
  for (auto _ : state) crowd->update(1.0f / 60, nullptr);
  int walking = 0;
  for (int i = 0; i < crowd->getAgentCount(); ++i) walking += crowd->getAgent(i)->active;
  state.counters["on_mesh"] = walking;
  dtFreeNavMeshQuery(query);
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawDetourCrowd100Update)->Unit(benchmark::kMicrosecond);

}  // namespace
