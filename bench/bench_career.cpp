// The career city: one frame with the hero flying over the streets, a fire level's objects,
// its markers and the HUD (goal: at most 500 us headless); one with the hero driving a car
// round the streets while the tank and the helicopter stand by (goal: at most 600 us
// headless); and each career level played by the test pilot (goal: at least 100 times faster
// than real time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/pilot/pilot.h"
#include "app/runner/commands.h"
#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "career/career_city_controls.h"
#include "career/career_game_play_manager.h"
#include "career/statement.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/tank_controller.h"
#include "world/vehicle_entry.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {

// The city on career level `level`, past its first frame.
void OpenCity(runner::GameHost& host, int level) {
  Prefs::SetInt(keys::CareerMode, 1);
  Prefs::SetInt(keys::CareerLevel, level);
  Prefs::SetInt(keys::UnlockLevel, level);
  OpenScene(host, scene_id::CareerCity);
}

void BM_CityFrameFlyingHero(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  Runtime& rt = host.runtime();
  OpenCity(host, 4);
  // Into play: the briefing closed, the hero back from the cut scene, flying in circles
  // with the fire level's objects, markers, gauge and HUD up.
  for (int i = 0; i < 60 * 12; ++i) {
    if (GameObject* start = GameObject::Find(career_city_controls::StartMissionButton); start && start->activeInHierarchy())
      start->GetComponent<Button>()->Click();
    host.Frame();
  }
  if (auto* fly = FindObjectOfType<FlyingController>()) fly->TakeOff();
  TouchInput::SetAxis("Horizontal", 0.6f);
  TouchInput::SetAxis("Vertical", 0.8f);
  for (int i = 0; i < 120; ++i) host.Frame();
  for (auto _ : state) host.Frame();
  int markers = 0;
  for (HudMarker* m : FindObjectsOfType<HudMarker>()) markers += m->shown ? 1 : 0;
  state.counters["markers_shown"] = markers;
  state.counters["flying"] = FlyingController::flying.get() ? 1 : 0;
  (void)rt;
}
BENCHMARK(BM_CityFrameFlyingHero)->Unit(benchmark::kMicrosecond);

void BM_CityFrameDrivingWithTankAndHelicopter(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  OpenCity(host, 0);
  for (int i = 0; i < 60 * 12; ++i) {
    if (GameObject* start = GameObject::Find(career_city_controls::StartMissionButton); start && start->activeInHierarchy())
      start->GetComponent<Button>()->Click();
    host.Frame();
  }
  // At a parked car's handle, in, and round a street corner.
  GameObject* hero = GameObject::Find(career_city_controls::Player);
  GameObject* car = GameObject::Find("CityCar3");
  if (hero && car) {
    hero->transform().SetPosition(car->transform().position() + car->transform().right() * -1.9f);
    runner::ResetBodyAtRest(*hero);
  }
  for (int i = 0; i < 10; ++i) host.Frame();
  if (GameControl* gc = GameControl::manager.get().get()) gc->GetInVehicle();
  for (int i = 0; i < 60 * 3; ++i) host.Frame();
  // Part throttle and a full turn, set past the pedals: a steady circle at about 40 km/h.
  GameControl::accelFwd = 0.3f;
  GameControl::steerAmount = 1.0f;
  for (int i = 0; i < 300; ++i) host.Frame();
  VehicleControl* driven = car ? car->GetComponent<VehicleControl>() : nullptr;
  const Vector3 lap = car ? car->transform().position() : Vector3{};
  const Quaternion heading = car ? car->transform().rotation() : Quaternion{};
  int frame = 0, restarts = 0;
  for (auto _ : state) {
    host.Frame();
    // Traffic may box the car in at last: back to where the circle started, untimed.
    if (++frame % 600 == 0 && driven && std::abs(driven->speed) < 5) {
      state.PauseTiming();
      car->transform().SetPositionAndRotation(lap, heading);
      runner::ResetBodyAtRest(*car);
      ++restarts;
      state.ResumeTiming();
    }
  }
  state.counters["restarts"] = restarts;
  state.counters["seated"] = VehicleEntry::instance && VehicleEntry::instance->seated ? 1 : 0;
  state.counters["car_kmh"] = driven ? driven->speed : 0;
  state.counters["tanks"] = static_cast<double>(FindObjectsOfType<TankController>().size());
  state.counters["helicopters"] = static_cast<double>(FindObjectsOfType<HelicopterController>().size());
}
BENCHMARK(BM_CityFrameDrivingWithTankAndHelicopter)->Unit(benchmark::kMicrosecond);

void BM_PilotPlaysCareerLevel(benchmark::State& state) { PilotPlays(state, OpenCity, 300); }
BENCHMARK(BM_PilotPlaysCareerLevel)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
