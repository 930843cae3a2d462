// The career city: one frame with the hero flying over the streets, a fire level's objects,
// its markers and the HUD (goal: at most 500 us headless), and a career level played by the
// test pilot (goal: at least 100 times faster than real time).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"
#include "career/career_game_play_manager.h"
#include "career/statement.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {

runner::HostOptions Options() {
  runner::HostOptions options;
  options.memoryProfile = true;
  options.seed = 1;
  options.quiet = true;
  options.fps = 60;
  return options;
}

// The city on career level `level`, past its first frame.
void OpenCity(runner::GameHost& host, int level) {
  Runtime& rt = host.runtime();
  Prefs::SetInt(keys::CareerMode, 1);
  Prefs::SetInt(keys::CareerLevel, level);
  Prefs::SetInt(keys::UnlockLevel, level);
  rt.LoadScene(scene_id::CareerCity);
  while (rt.activeScene().buildIndex != scene_id::CareerCity || rt.frameCount() <= rt.sceneLoadedFrame())
    host.Frame();
}

void BM_CityFrameFlyingHero(benchmark::State& state) {
  runner::GameHost host(Options());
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

void BM_PilotPlaysCareerLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0;
  int won = 0, runs = 0;
  std::unique_ptr<runner::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();  // start-up and the last run's teardown are not the level
    host.reset();
    host = std::make_unique<runner::GameHost>(Options());
    OpenCity(*host, level);
    state.ResumeTiming();
    pilot::Outcome out = pilot::Autoplay(host->runtime(), [&] { host->Frame(); }, 300);
    gameSeconds += out.gameSeconds;
    won += out.kind == pilot::Outcome::Kind::Won;
    ++runs;
  }
  host.reset();
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_seconds"] = gameSeconds / runs;
  state.counters["won"] = static_cast<double>(won) / runs;
}
BENCHMARK(BM_PilotPlaysCareerLevel)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
