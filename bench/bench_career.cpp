// The career city: one frame with the hero flying over the streets, a fire level's objects,
// its markers and the HUD (goal: at most 500 us headless), and each career level played by the
// test pilot (goal: at least 100 times faster than real time).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "career/career_game_play_manager.h"
#include "career/statement.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/hud/hud_marker.h"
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
    if (GameObject* start = GameObject::Find("StartMissionButton"); start && start->activeInHierarchy())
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

void BM_PilotPlaysCareerLevel(benchmark::State& state) { PilotPlays(state, OpenCity, 300); }
BENCHMARK(BM_PilotPlaysCareerLevel)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
