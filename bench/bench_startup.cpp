// The headless start-up, from the first screen into the main menu at 60 frames a second:
// how much faster than real time the runner plays it (goal: at least 2000 times).
#include <benchmark/benchmark.h>

#include "app/runner/game_host.h"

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

}  // namespace
