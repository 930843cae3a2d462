#pragma once
// The whole game headless, as the level benchmarks play it.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"

// Memory profile, fixed seed, no log on standard output, 60 frames a second.
inline runner::HostOptions BenchHostOptions() {
  runner::HostOptions options;
  options.memoryProfile = true;
  options.seed = 1;
  options.quiet = true;
  options.fps = 60;
  return options;
}

// Loads build-list scene `scene` and plays until it is past its first frame.
inline void OpenScene(runner::GameHost& host, int scene) {
  Runtime& rt = host.runtime();
  rt.LoadScene(scene);
  while (rt.activeScene().buildIndex != scene || rt.frameCount() <= rt.sceneLoadedFrame())
    host.Frame();
}

// One level (state.range(0)) a run, opened by `open` and played by the test pilot until it
// ends or `timeout` game seconds pass; counts game time per real second, a run's game seconds
// and the share of runs won.
inline void PilotPlays(benchmark::State& state,
                       const std::function<void(runner::GameHost&, int level)>& open,
                       double timeout) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0;
  int won = 0, runs = 0;
  std::unique_ptr<runner::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();  // start-up and the last run's teardown are not the level
    host.reset();
    host = std::make_unique<runner::GameHost>(BenchHostOptions());
    open(*host, level);
    state.ResumeTiming();
    pilot::Outcome out = pilot::Autoplay(host->runtime(), [&] { host->Frame(); }, timeout);
    gameSeconds += out.gameSeconds;
    won += out.kind == pilot::Outcome::Kind::Won;
    ++runs;
  }
  host.reset();
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_seconds"] = gameSeconds / runs;
  state.counters["won"] = static_cast<double>(won) / runs;
}
