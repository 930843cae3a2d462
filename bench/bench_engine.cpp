// Costs of the frame loop's hot paths: updates, delayed calls, routines, instantiation.
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "platform/engine/engine.h"

namespace {
// Times the engine's own overhead: each benchmark fills a fresh runtime, then times whole calls to
// Frame or Instantiate, so a frame's fixed cost is included. The components do almost no work
// themselves. Per-item counters are inverted rates, elapsed time divided by iterations times
// items: a 500 us frame over 10000 components reads as 50 ns.
struct EmptyUpdate : Behaviour {
  void Update() override {}
};

struct Ticker : Behaviour {
  int ticks = 0;
  // Invoke passes the method as a string, so Tick is registered here under that name.
  static void Bind(MethodTable<Ticker>& m) { m.Add("Tick", &Ticker::Tick); }
  void Tick() { ++ticks; }
  // Never finishes, so the number of live routines stays constant across the timed frames.
  Routine Loop() {
    for (;;) co_await NextFrame{};
  }
};

void BM_FrameOf10kEmptyUpdates(benchmark::State& state) {
  auto rt = MakeRuntime();
  for (int i = 0; i < 10000; ++i) rt->CreateObject("U").AddComponent<EmptyUpdate>();
  rt->Frame(1.0 / 60);  // Start runs once
  for (auto _ : state) rt->Frame(1.0 / 60);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf10kEmptyUpdates)->Unit(benchmark::kMicrosecond);

void BM_Schedule100kDelayedCallsAndFire(benchmark::State& state) {
  auto rt = MakeRuntime();
  auto& t = rt->CreateObject("T").AddComponent<Ticker>();
  for (auto _ : state) {
    // Scheduling is timed along with firing. The delays cycle through 0 to 9 ms, so calls are not
    // queued in due order, and the 20 ms frame outlasts the longest.
    for (int i = 0; i < 100000; ++i) t.Invoke("Tick", 0.001f * static_cast<float>(i % 10));
    rt->Frame(0.02);  // every call is due
  }
  benchmark::DoNotOptimize(t.ticks);
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Schedule100kDelayedCallsAndFire)->Unit(benchmark::kMillisecond);

void BM_Resume10kRoutines(benchmark::State& state) {
  auto rt = MakeRuntime();
  auto& t = rt->CreateObject("T").AddComponent<Ticker>();
  for (int i = 0; i < 10000; ++i) t.StartCoroutine(t.Loop());
  for (auto _ : state) rt->Frame(1.0 / 60);
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

void BM_Instantiate100ObjectPrefab(benchmark::State& state) {
  auto rt = MakeRuntime();
  // The root and its 99 children make up the 100 objects.
  auto prefab = MakePrefab("Crowd", [](GameObject& root) {
    Runtime& r = root.runtime();
    for (int i = 0; i < 99; ++i) r.CreateObject("Member", &root.transform()).AddComponent<EmptyUpdate>();
  });
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(&rt->Instantiate(prefab));
    // Clearing out in batches with the clock paused caps the scene at 100 copies, or 10000
    // objects, however many iterations run.
    if (made.size() == 100) {
      state.PauseTiming();
      for (GameObject* g : made) rt->Destroy(g);
      rt->Frame(0);
      made.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Instantiate100ObjectPrefab)->Unit(benchmark::kMicrosecond);
}  // namespace
