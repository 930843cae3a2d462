// Parking: a level frame with the car driving, the camera and the HUD (goal: at most 100 us
// headless); the car's physics step against raw Bullet's raycast vehicle on the same static
// world (goal: at most 1.2 times its cost); a level parked by the test pilot (goal: at least
// 200 times faster than real time).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/level/level_builder.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "scenes/game_setup.h"
#include "scenes/parking_content.h"
#include "shell/game_dialog.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "platform/store/memory_store.h"

namespace {

// The frame benchmark and the pilot benchmark both build their host from these options, so the
// same seed and frame rate apply to both.
runner::HostOptions Options() {
  runner::HostOptions options;
  options.memoryProfile = true;
  options.seed = 1;
  options.quiet = true;
  options.fps = 60;
  return options;
}

// Puts the level number in both the script's static and the stored preference before loading the
// scene, then runs frames until the scene is up.
void OpenParking(runner::GameHost& host, int level) {
  Runtime& rt = host.runtime();
  Global_Script::CurrLevelIndexParking = level;
  Prefs::SetInt(keys::CurrentLevel, level);
  rt.LoadScene(scene_id::ParkingGame);
  // Being the active scene is not enough: the loop also waits until the frame count has passed the
  // frame of the load, so callers can use objects such as Game_Dialog::instance afterwards.
  while (rt.activeScene().buildIndex != scene_id::ParkingGame || rt.frameCount() <= rt.sceneLoadedFrame())
    host.Frame();
}

void BM_ParkingLevelFrame(benchmark::State& state) {
  runner::GameHost host(Options());
  OpenParking(host, 1);
  Game_Dialog::instance->StartGame();
  // The car circles the lot slowly for ever.
  GameControl::manager->VehicleAccelForward(0.25f);
  GameControl::manager->VehicleSteer(0.6f);
  // 120 frames at 60 a second are two seconds of driving. The step count is read only after them,
  // so the warm-up does not enter physics_steps_per_frame.
  for (int i = 0; i < 120; ++i) host.Frame();
  long long steps = PhysicsWorld::Get().stepCount();
  for (auto _ : state) host.Frame();
  state.counters["objects"] = static_cast<double>(host.runtime().AllObjects().size());
  state.counters["physics_steps_per_frame"] =
      static_cast<double>(PhysicsWorld::Get().stepCount() - steps) / static_cast<double>(state.iterations());
  auto* car = FindObjectOfType<VehicleControl>();
  // -1 means that no car was found, which keeps that case apart from a car standing still at 0.
  state.counters["car_kmh"] = car ? car->speed : -1;
  state.counters["car_frozen"] = car && car->frozen();
}
BENCHMARK(BM_ParkingLevelFrame)->Unit(benchmark::kMicrosecond);

// ---- One car on level 11's static world: ours, and Bullet's own vehicle ----

struct CarWorld {
  std::unique_ptr<Runtime> rt;
  VehicleControl* car = nullptr;
  CarWorld() {
    RuntimeConfig config;
    config.store = std::make_unique<MemoryStore>();
    config.seed = 1;
    rt = std::make_unique<Runtime>(std::move(config));
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(*rt);
    // Equal to the 0.02 passed to Frame below and in the timed loop, so that one frame carries one
    // physics step.
    rt->SetFixedDeltaTime(1.0f / 50.0f);
    // The list counts from zero, so index 10 is level 11.
    BuildLevel(*rt, *ParkingContent::Get().levels[10]);
    GameObject& o = rt->CreateObject("Car");
    o.transform().SetPosition({-20, 0.05f, 0});
    car = &vehicle_setup::MakeCar(o, CarSpec{});
    // 50 frames of 0.02 s give the car one second to settle on its wheels before it gets any
    // input.
    for (int i = 0; i < 50; ++i) rt->Frame(0.02);
    car->SetInputs(0.3f, 0.5f, 0, false);
  }
};

void BM_CarPhysicsStep(benchmark::State& state) {
  CarWorld w;
  for (auto _ : state) w.rt->Frame(0.02);  // one fixed step: the car, Bullet, contacts
  state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().colliderCount());
}
BENCHMARK(BM_CarPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same static boxes and a car of the same size and tuning, straight on Bullet.
void BM_RawBulletRaycastVehicleStep(benchmark::State& state) {
  // Has to stay alive while the colliders are read through PhysicsWorld::Get() below.
  CarWorld ours;  // for its level's colliders
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> statics;
  PhysicsWorld::Get().ForEachCollider([&](Collider& c) {
    // Leaves the solid, static part of the level; triggers and whatever hangs on a rigid body are
    // not copied.
    if (c.attachedRigidbody() || c.isTrigger) return;
    // Each collider becomes an unrotated box that fills its bounds, whatever its own shape.
    Bounds b = c.bounds();
    shapes.push_back(std::make_unique<btBoxShape>(ToBt(b.extents)));
    // Bullet's own ray caster only drives on rigid bodies: the statics are bodies of mass 0.
    auto o = std::make_unique<btRigidBody>(0, nullptr, shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(b.center)));
    world.addRigidBody(o.get());
    statics.push_back(std::move(o));
  });
  CarSpec spec;
  btCompoundShape chassisShape;
  btBoxShape box(ToBt(spec.size * 0.5f));
  // Bullet takes a body's origin as its centre of mass, so the box is shifted by the centre of
  // mass height. The start position below adds the same height back, which puts the car's base at
  // 0.05, as in CarWorld.
  chassisShape.addChildShape(
      btTransform(btQuaternion::getIdentity(),
                  btVector3(0, spec.bodyLift + spec.size.y * 0.5f - spec.centerOfMassHeight, 0)),
      &box);
  btVector3 inertia;
  chassisShape.calculateLocalInertia(spec.mass, inertia);
  btRigidBody chassis(spec.mass, nullptr, &chassisShape, inertia);
  chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                        btVector3(-20, 0.05f + spec.centerOfMassHeight, 0)));
  // A sleeping chassis would drop out of the simulation and make the step look cheaper than it is.
  chassis.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&chassis);
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = 26;
  tuning.m_suspensionCompression = 3.2f;
  tuning.m_suspensionDamping = 4.0f;
  tuning.m_frictionSlip = spec.grip;
  btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
  // Axis numbers for right, up and forward: x, y and z.
  vehicle.setCoordinateSystem(0, 1, 2);
  world.addAction(&vehicle);
  const float x = spec.track / 2, z = spec.wheelBase / 2;
  // Height of the suspension mounts relative to the centre of mass. Bullet scales spring force by
  // chassis mass, so with four wheels sharing the weight each spring sinks by g / (stiffness * 4)
  // = 9.81 / 104, about 0.094 m. The 0.22 m spring then rests at about 0.126 m with the tyre just
  // touching the ground. The 26 must follow m_suspensionStiffness, and the 0.22 the rest length
  // given to addWheel.
  const float y = spec.wheelRadius + 0.22f - 9.81f / (26 * 4) - spec.centerOfMassHeight;
  // Wheels 0 and 1 are the front pair at +z, 2 and 3 the rear pair; odd ones sit at +x. The force
  // and steering calls below rely on this order: the rear wheels drive and the front wheels steer.
  for (int i = 0; i < 4; ++i)
    vehicle.addWheel(btVector3(i % 2 ? x : -x, y, i < 2 ? z : -z), btVector3(0, -1, 0),
                     btVector3(-1, 0, 0), 0.22f, spec.wheelRadius, tuning, i < 2);
  // With 0 substeps Bullet advances by exactly the time given, in one step. Its default would cut
  // time into steps of 1/60 s and carry the remainder over, so calls would not all cost the same.
  for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 0);
  for (int i = 0; i < 4; ++i) vehicle.applyEngineForce(i >= 2 ? 900.0f : 0.0f, i);
  vehicle.setSteeringValue(0.3f, 0);
  vehicle.setSteeringValue(0.3f, 1);
  for (auto _ : state) world.stepSimulation(0.02f, 0);
  // The world holds plain pointers, and the vehicle, chassis and statics are declared after it, so
  // they are destroyed first. They must be taken out here, or the world's destructor would reach
  // freed bodies.
  world.removeAction(&vehicle);
  world.removeRigidBody(&chassis);
  for (auto& o : statics) world.removeRigidBody(o.get());
  state.counters["colliders"] = static_cast<double>(statics.size());
}
BENCHMARK(BM_RawBulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

void BM_PilotParksLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0;
  int won = 0, runs = 0;
  // Kept outside the loop so that a finished host is torn down while the timer is paused, or after
  // the loop for the last one.
  std::unique_ptr<runner::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();
    // The old host goes before the new one is built, so two never exist at once.
    host.reset();
    host = std::make_unique<runner::GameHost>(Options());
    OpenParking(*host, level);
    state.ResumeTiming();
    pilot::Outcome out = pilot::Autoplay(host->runtime(), [&] { host->Frame(); }, 120);
    gameSeconds += out.gameSeconds;
    won += out.kind == pilot::Outcome::Kind::Won;
    ++runs;
  }
  host.reset();
  // As a rate, this is divided by the measured time: 60 game seconds played in 0.2 s would show as
  // 300.
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_seconds"] = gameSeconds / runs;
  state.counters["won"] = static_cast<double>(won) / runs;
}
BENCHMARK(BM_PilotParksLevel)->Arg(1)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
