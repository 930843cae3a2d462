// Parking: a level frame with the car driving, the camera and the HUD (goal: at most 100 us
// headless); the car's physics step, lapping an open lot at speed, against raw Bullet's
// raycast vehicle driven the same way (goal: at most 1.2 times its cost); a level parked by the test pilot (goal: at least
// 200 times faster than real time).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "bench/bench_runtime.h"
#include "bench/raw_bullet.h"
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

namespace {

void OpenParking(runner::GameHost& host, int level) {
  Global_Script::CurrLevelIndexParking = level;
  Prefs::SetInt(keys::CurrentLevel, level);
  OpenScene(host, scene_id::ParkingGame);
}

void BM_ParkingLevelFrame(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  OpenParking(host, 1);
  Game_Dialog::instance->StartGame();
  // The car circles the lot slowly for ever.
  GameControl::manager->VehicleAccelForward(0.25f);
  GameControl::manager->VehicleSteer(0.6f);
  for (int i = 0; i < 120; ++i) host.Frame();
  long long steps = PhysicsWorld::Get().stepCount();
  for (auto _ : state) host.Frame();
  state.counters["objects"] = static_cast<double>(host.runtime().AllObjects().size());
  state.counters["physics_steps_per_frame"] =
      static_cast<double>(PhysicsWorld::Get().stepCount() - steps) / static_cast<double>(state.iterations());
  auto* car = FindObjectOfType<VehicleControl>();
  state.counters["car_kmh"] = car ? car->speed : -1;
  state.counters["car_frozen"] = car && car->frozen();
}
BENCHMARK(BM_ParkingLevelFrame)->Unit(benchmark::kMicrosecond);

// ---- One car lapping an open lot at speed: ours, and Bullet's own vehicle ----

// Laps the four corners of a 160 x 100 m rectangle at about 60 km/h: full throttle below
// that, none above, steering at the next corner. Both cars drive by it, so both spend their
// steps at speed and in turns.
struct LapDriver {
  static constexpr float kHalfX = 80, kHalfZ = 50, kKmh = 60, kReach = 15;
  int corner = 0;
  long long corners = 0;  // reached so far
  double kmhSum = 0;
  long long steps = 0;

  // Throttle 0..1 and steering -1..1 (positive to the right of `forward`).
  void Drive(Vector3 position, Vector3 forward, float kmh, float& throttle, float& steer) {
    const Vector3 target{corner % 3 == 0 ? kHalfX : -kHalfX, 0, corner < 2 ? kHalfZ : -kHalfZ};
    Vector3 to = target - position;
    to.y = 0;
    if (to.magnitude() < kReach) {
      corner = (corner + 1) % 4;
      ++corners;
    }
    // Degrees to the corner, positive to the right (x right, y up, z ahead).
    const float angle = std::atan2(forward.z * to.x - forward.x * to.z, forward.x * to.x + forward.z * to.z) *
                        57.29578f;
    steer = std::clamp(angle / 30.0f, -1.0f, 1.0f);
    throttle = kmh < kKmh ? 1.0f : 0.0f;
    kmhSum += kmh;
    ++steps;
  }
  // The warm-up is not counted.
  void ClearCounts() { corners = steps = 0, kmhSum = 0; }
  void Report(benchmark::State& state) const {
    state.counters["corners"] = static_cast<double>(corners);
    state.counters["mean_kmh"] = steps ? kmhSum / static_cast<double>(steps) : 0;
  }
};

constexpr float kLotHalf = 200;  // the open lot, metres either way

struct CarWorld {
  std::unique_ptr<Runtime> rt;
  VehicleControl* car = nullptr;
  LapDriver driver;
  CarWorld() {
    rt = MakeRuntime();
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(*rt);
    rt->SetFixedDeltaTime(1.0f / 50.0f);
    GameObject& ground = rt->CreateObject("Lot");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {2 * kLotHalf, 1, 2 * kLotHalf};
    GameObject& o = rt->CreateObject("Car");
    o.transform().SetPosition({0, 0.05f, -LapDriver::kHalfZ});
    car = &vehicle_setup::MakeCar(o, CarSpec{});
    for (int i = 0; i < 50; ++i) rt->Frame(0.02);
    // Up to speed and into the laps before the clock starts.
    for (int i = 0; i < 500; ++i) Step();
  }
  void Step() {
    float throttle = 0, steer = 0;
    driver.Drive(car->transform().position(), car->transform().forward(), car->speed, throttle, steer);
    car->controls = {.steer = steer, .throttle = throttle};
    rt->Frame(0.02);  // one fixed step: the car, Bullet, contacts
  }
};

void BM_CarPhysicsStep(benchmark::State& state) {
  CarWorld w;
  w.driver.ClearCounts();
  for (auto _ : state) w.Step();
  w.driver.Report(state);
}
BENCHMARK(BM_CarPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same lot and a car of the same size and tuning, straight on Bullet, driven the same way.
void BM_RawBulletRaycastVehicleStep(benchmark::State& state) {
  CarWorld ours;  // for its car's tuning
  RawBulletWorld raw;
  btDiscreteDynamicsWorld& world = raw.world;
  // Bullet's own ray caster only drives on rigid bodies: the lot is a body of mass 0.
  btBoxShape lotShape(btVector3(kLotHalf, 0.5f, kLotHalf));
  btRigidBody lot(0, nullptr, &lotShape);
  lot.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world.addRigidBody(&lot);
  CarSpec spec;
  btCompoundShape chassisShape;
  btBoxShape box(ToBt(spec.size * 0.5f));
  chassisShape.addChildShape(
      btTransform(btQuaternion::getIdentity(),
                  btVector3(0, spec.bodyLift + spec.size.y * 0.5f - spec.centerOfMassHeight, 0)),
      &box);
  btVector3 inertia;
  chassisShape.calculateLocalInertia(spec.mass, inertia);
  btRigidBody chassis(spec.mass, nullptr, &chassisShape, inertia);
  chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                        btVector3(0, 0.05f + spec.centerOfMassHeight, -LapDriver::kHalfZ)));
  chassis.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&chassis);
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = 26;
  tuning.m_suspensionCompression = 3.2f;
  tuning.m_suspensionDamping = 4.0f;
  tuning.m_frictionSlip = spec.grip;
  btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
  vehicle.setCoordinateSystem(0, 1, 2);
  world.addAction(&vehicle);
  const float x = spec.track / 2, z = spec.wheelBase / 2;
  const float y = spec.wheelRadius + 0.22f - 9.81f / (26 * 4) - spec.centerOfMassHeight;
  for (int i = 0; i < 4; ++i)
    vehicle.addWheel(btVector3(i % 2 ? x : -x, y, i < 2 ? z : -z), btVector3(0, -1, 0),
                     btVector3(-1, 0, 0), 0.22f, spec.wheelRadius, tuning, i < 2);
  for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 0);
  LapDriver driver;
  // The lock narrows with speed as our car's does (8 degrees at 110 km/h).
  const VehicleControl& tuned = *ours.car;
  auto step = [&] {
    const btTransform& t = chassis.getWorldTransform();
    const btVector3 f = t.getBasis().getColumn(2);
    const float kmh = static_cast<float>(chassis.getLinearVelocity().dot(f)) * 3.6f;
    float throttle = 0, steer = 0;
    driver.Drive(FromBt(t.getOrigin()), FromBt(f), kmh, throttle, steer);
    const float fade = std::min(std::abs(kmh) / tuned.steerFadeSpeed, 1.0f);
    const float lock = tuned.maxSteerAngle + (tuned.highSpeedSteerAngle - tuned.maxSteerAngle) * fade;
    for (int i = 2; i < 4; ++i) vehicle.applyEngineForce(throttle * 2400.0f, i);
    // With the axles along -x, a positive angle steers right, as ours does.
    for (int i = 0; i < 2; ++i) vehicle.setSteeringValue(steer * lock * 3.14159265f / 180.0f, i);
    world.stepSimulation(0.02f, 0);
  };
  for (int i = 0; i < 500; ++i) step();
  driver.ClearCounts();
  for (auto _ : state) step();
  driver.Report(state);
  world.removeAction(&vehicle);
  world.removeRigidBody(&chassis);
  world.removeRigidBody(&lot);
}
BENCHMARK(BM_RawBulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

void BM_PilotParksLevel(benchmark::State& state) { PilotPlays(state, OpenParking, 120); }
BENCHMARK(BM_PilotParksLevel)->Arg(1)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
