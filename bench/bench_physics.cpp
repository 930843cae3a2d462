// Costs of physics through our classes, each beside raw Bullet doing the same work in the same
// binary: a step of settling boxes, raycasts, and the contact callbacks of a step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/bench_runtime.h"
#include "bench/raw_bullet.h"
#include "platform/engine/distributions.h"
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

// Counts the program's allocations, so the benchmarks can show that a steady step makes none.
namespace {
std::atomic<long long> g_allocations{0};
}
// Kept out of line: inlined, g++ takes the pair for a mismatched new and free.
[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr float kStep = 0.02f;

// Allocations per iteration of the timed loop, as a counter.
struct AllocationCount {
  long long start = g_allocations.load();
  void Report(benchmark::State& state, const char* name = "allocs_per_step") const {
    state.counters[name] =
        static_cast<double>(g_allocations.load() - start) / static_cast<double>(state.iterations());
  }
};
constexpr int kSettleSteps = 100;  // two seconds: the boxes land, topple and mostly rest

// 1,000 boxes: ten columns of ten by ten, each box a little above the last, slightly turned.
template <class F>
void ForEachBox(F&& f) {
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z)
      for (int y = 0; y < 10; ++y)
        f(Vector3{static_cast<float>(x) * 2.0f, 0.6f + static_cast<float>(y) * 1.2f,
                  static_cast<float>(z) * 2.0f},
          Quaternion::Euler(0, static_cast<float>(x * 10 + z + y * 7), 0));
}

// ---------------------------------------------------------------- settling boxes

void BM_PhysicsSettle1000Boxes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = MakeRuntime();
    rt->SetFixedDeltaTime(kStep);
    auto& ground = rt->CreateObject("Ground");
    ground.transform().SetPosition({9, -0.5f, 9});
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    ForEachBox([&](Vector3 p, Quaternion q) {
      auto& o = rt->CreateObject("Box");
      o.transform().SetPositionAndRotation(p, q);
      o.AddComponent<BoxCollider>();
      o.AddComponent<Rigidbody>();
    });
    auto& world = rt->Service<PhysicsWorld>();
    world.Flush();
    state.ResumeTiming();
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSettleSteps * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsSettle1000Boxes)->Unit(benchmark::kMillisecond);

// The same world set up in Bullet directly, as the facade sets it up: same shapes, friction,
// damping for the default angular drag, sleeping thresholds and one step per call.
void BM_RawBulletSettle1000Boxes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RawBulletWorld raw;
    btDiscreteDynamicsWorld& world = raw.world;
    world.setForceUpdateAllAabbs(false);
    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(9, -0.5f, 9)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.setFriction(std::sqrt(0.6f));
    world.addCollisionObject(&ground);
    ground.setActivationState(ISLAND_SLEEPING);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
    ForEachBox([&](Vector3 p, Quaternion q) {
      auto shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get(), inertia);
      info.m_linearSleepingThreshold = 0.1f;
      info.m_angularSleepingThreshold = 0.1f;
      info.m_friction = std::sqrt(0.6f);
      info.m_startWorldTransform =
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
      auto body = std::make_unique<btRigidBody>(info);
      body->setDamping(0, angularDamping);
      world.addRigidBody(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    });
    state.ResumeTiming();
    for (int i = 0; i < kSettleSteps; ++i) world.stepSimulation(kStep, 0, kStep);
    state.PauseTiming();
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    bodies.clear();
    state.ResumeTiming();
  }
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSettleSteps * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawBulletSettle1000Boxes)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- raycasts

// A block of 1,000 buildings on a ground, and 1,000 rays of the kinds the game casts: half
// ground checks straight down, half 50 m sight lines.
struct RayScene {
  static constexpr float kLength = 50;
  std::unique_ptr<Runtime> rt = MakeRuntime();
  std::vector<std::pair<Vector3, Vector3>> rays;
  RayScene() {
    auto& ground = rt->CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    std::mt19937 rng(7);
    const auto u = [](std::mt19937& g) { return dist::UniformFloat(g, -150, 150); };
    const auto h = [](std::mt19937& g) { return dist::UniformFloat(g, 2, 30); };
    for (int i = 0; i < 1000; ++i) {
      auto& o = rt->CreateObject("Building");
      float height = h(rng);
      o.transform().SetPosition({u(rng), height / 2, u(rng)});
      o.AddComponent<BoxCollider>().size = {6, height, 6};
    }
    const auto turn = [](std::mt19937& g) { return dist::UniformFloat(g, 0, 6.2831853f); };
    for (int i = 0; i < 1000; ++i) {
      Vector3 from{u(rng), h(rng), u(rng)};
      float a = turn(rng);
      Vector3 dir =
          i % 2 ? Vector3{0, -1, 0} : Vector3{std::cos(a), -0.1f, std::sin(a)}.normalized();
      rays.emplace_back(from, dir);
    }
    rt->Frame(kStep);
    Physics::SyncTransforms();
  }
};

void BM_PhysicsRaycast1000(benchmark::State& state) {
  RayScene scene;
  int hits = 0;
  for (auto _ : state) {
    for (auto& [from, dir] : scene.rays) {
      RaycastHit hit;
      hits += Physics::Raycast(from, dir, hit, RayScene::kLength);
      benchmark::DoNotOptimize(hit);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["ns_per_ray"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsRaycast1000)->Unit(benchmark::kMicrosecond);

// The same rays through Bullet's own closest-hit rayTest on the same world.
void BM_RawBulletRayTest1000(benchmark::State& state) {
  RayScene scene;
  btDiscreteDynamicsWorld& world = scene.rt->Service<PhysicsWorld>().bullet();
  int hits = 0;
  for (auto _ : state) {
    for (auto& [from, dir] : scene.rays) {
      btVector3 a(from.x, from.y, from.z);
      btVector3 b = a + btVector3(dir.x, dir.y, dir.z) * RayScene::kLength;
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      world.rayTest(a, b, cb);
      hits += cb.hasHit();
      benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["ns_per_ray"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawBulletRayTest1000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- trigger callbacks

struct StayCounter : Behaviour {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

// 1,000 static triggers, each with a body inside and a behaviour listening: the contact pass
// of one step (pairs from Bullet, the diff with the last step, 2,000 callbacks).
void BM_PhysicsTriggerCallbacks1000(benchmark::State& state) {
  auto rt = MakeRuntime();
  std::vector<StayCounter*> counters;
  for (int i = 0; i < 1000; ++i) {
    Vector3 at{static_cast<float>(i % 40) * 5.0f, 0, static_cast<float>(i / 40) * 5.0f};
    auto& zone = rt->CreateObject("Zone");
    zone.transform().SetPosition(at);
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    counters.push_back(&zone.AddComponent<StayCounter>());
    auto& ball = rt->CreateObject("Ball");
    ball.transform().SetPosition(at);
    ball.AddComponent<SphereCollider>().radius = 0.3f;
    ball.AddComponent<Rigidbody>().useGravity = false;
    ball.AddComponent<StayCounter>();
  }
  rt->Frame(kStep);
  rt->Frame(kStep);
  auto& world = rt->Service<PhysicsWorld>();
  AllocationCount allocations;
  for (auto _ : state) world.DeliverContacts();
  allocations.Report(state);
  if (counters[0]->stays == 0) state.SkipWithError("no trigger callbacks were delivered");
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsTriggerCallbacks1000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// A level's worth of static geometry and nothing moving: what a step costs when idle (the
// settings and transforms of every collider are looked at).
void BM_PhysicsStepIdleLevel5000Colliders(benchmark::State& state) {
  auto rt = MakeRuntime();
  for (int i = 0; i < 5000; ++i) {
    auto& o = rt->CreateObject("Prop");
    o.transform().SetPosition(
        {static_cast<float>(i % 70) * 3.0f, 0.5f, static_cast<float>(i / 70) * 3.0f});
    if (i % 3 == 0)
      o.AddComponent<SphereCollider>();
    else
      o.AddComponent<BoxCollider>();
  }
  auto& world = rt->Service<PhysicsWorld>();
  world.Step(kStep);
  AllocationCount allocations;
  for (auto _ : state) world.Step(kStep);
  allocations.Report(state);
}
BENCHMARK(BM_PhysicsStepIdleLevel5000Colliders)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
// One Move of a character walking among props on a ground: its sweeps up, across and down,
// and its check for being stuck in something.
void BM_PhysicsCharacterMove(benchmark::State& state) {
  auto rt = MakeRuntime();
  auto& ground = rt->CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {400, 1, 400};
  std::mt19937 rng(3);
  const auto u = [](std::mt19937& g) { return dist::UniformFloat(g, -100, 100); };
  for (int i = 0; i < 1000; ++i) {
    auto& o = rt->CreateObject("Prop");
    o.transform().SetPosition({u(rng), 0.5f, u(rng)});
    o.AddComponent<BoxCollider>();
  }
  auto& hero = rt->CreateObject("Hero");
  auto& cc = hero.AddComponent<CharacterController>();
  cc.center = {0, 1, 0};
  rt->Frame(kStep);
  float angle = 0;
  AllocationCount allocations;
  for (auto _ : state) {
    angle += 0.01f;
    cc.Move({std::cos(angle) * 0.1f, -0.05f, std::sin(angle) * 0.1f});
  }
  allocations.Report(state, "allocs_per_move");
  benchmark::DoNotOptimize(hero.transform().position());
}
BENCHMARK(BM_PhysicsCharacterMove)->Unit(benchmark::kMicrosecond);
}  // namespace
