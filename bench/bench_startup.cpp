// The headless start-up, from the first screen into the main menu at 60 frames a second:
// how much faster than real time the runner plays it (goal: at least 2000 times); and a
// start straight into the career city, its nav mesh read from the bake kept beside it (goal:
// at most 30 ms).
#include <benchmark/benchmark.h>

#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "platform/navigation/nav_mesh.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {

void BM_StartupIntoMainMenu(benchmark::State& state) {
  double gameSeconds = 0;
  int reached = 0, runs = 0;
  for (auto _ : state) {
    runner::HostOptions options;
    options.memoryProfile = true;
    options.seed = 1;
    options.quiet = true;
    options.fps = 60;
    runner::GameHost host(options);
    Runtime& rt = host.runtime();
    // Until the main menu has run its first frame; a minute of game time at most.
    bool inMenu = false;
    while (rt.unscaledTime() < 60.0) {
      host.Frame();
      if (rt.activeScene().name == "MainMenu" && rt.frameCount() > rt.sceneLoadedFrame()) {
        inMenu = true;
        break;
      }
    }
    gameSeconds += rt.unscaledTime();
    reached += inMenu;
    ++runs;
  }
  // Game seconds played per second of wall time: the speed-up over real time.
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_seconds"] = gameSeconds / runs;
  state.counters["reached_menu"] = static_cast<double>(reached) / runs;
}
BENCHMARK(BM_StartupIntoMainMenu)->Unit(benchmark::kMillisecond);

void BM_StartupIntoCareerCity(benchmark::State& state) {
  int bakes = 0, runs = 0;
  for (auto _ : state) {
    runner::GameHost host(BenchHostOptions());
    Prefs::SetInt(keys::CareerMode, 1);
    Prefs::SetInt(keys::CareerLevel, 0);
    OpenScene(host, scene_id::CareerCity);
    bakes += host.runtime().Service<NavMeshService>().bakeCount();
    ++runs;
  }
  state.counters["nav_bakes"] = static_cast<double>(bakes) / runs;
}
BENCHMARK(BM_StartupIntoCareerCity)->Unit(benchmark::kMillisecond);

}  // namespace
