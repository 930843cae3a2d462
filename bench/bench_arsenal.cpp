// The firing range: one frame with the tank and the helicopter present and firing (the tank's
// shells exploding among crates, the helicopter hovering with both guns going), headless.
#include <benchmark/benchmark.h>

#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "platform/input/input.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/kits/weapons/weapon_shell.h"
#include "shell/scene_ids.h"

namespace {

void BM_ArsenalFrameTankAndHelicopterFiring(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  OpenScene(host, scene_id::Arsenal);
  // Crates that never break, so the shooting goes on for ever.
  for (DamageManager* dm : FindObjectsOfType<DamageManager>()) {
    dm->HP = dm->HPmax = 1 << 30;
  }
  // Both vehicles on auto-fire with the fire button held; the helicopter climbs, then hovers
  // and turns slowly.
  TouchInput::RegisterVirtualButton("Fire1");
  TouchInput::SetButtonDown("Fire1");
  for (WeaponLauncher* gun : FindObjectsOfType<WeaponLauncher>()) gun->AutoFire = true;
  HelicopterController* heli = FindObjectOfType<HelicopterController>();
  if (heli) heli->controls = {.climb = 1};
  for (int i = 0; i < 150; ++i) host.Frame();
  if (heli) heli->controls = {.steer = 0.3f};
  for (int i = 0; i < 120; ++i) host.Frame();
  int shotsBefore = 0;
  for (WeaponLauncher* gun : FindObjectsOfType<WeaponLauncher>()) shotsBefore += gun->shotsFired;
  for (auto _ : state) host.Frame();
  int shots = 0;
  for (WeaponLauncher* gun : FindObjectsOfType<WeaponLauncher>()) shots += gun->shotsFired;
  state.counters["shots"] = shots - shotsBefore;
  state.counters["rounds_flying"] = static_cast<double>(FindObjectsOfType<WeaponShell>().size());
  state.counters["heli_height"] = heli ? heli->transform().position().y : 0;
}
BENCHMARK(BM_ArsenalFrameTankAndHelicopterFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
