// The developer overlay's collider outlines in a scene that is mostly objects without
// colliders, as the career city is: the cost follows the colliders, not the objects.
#include <benchmark/benchmark.h>

#include "app/window/world_renderer.h"
#include "bench/bench_runtime.h"
#include "platform/physics/collider.h"

namespace {

void BM_OverlayColliderOutlines(benchmark::State& state) {
  auto rt = MakeRuntime();
  const int plain = static_cast<int>(state.range(0));
  for (int i = 0; i < plain; ++i) rt->CreateObject("Prop" + std::to_string(i));
  for (int i = 0; i < 100; ++i) {
    GameObject& o = rt->CreateObject("Wall" + std::to_string(i));
    o.transform().SetPosition({static_cast<float>(i) * 2.0f, 0, 0});
    o.AddComponent<BoxCollider>();
  }
  rt->Frame(0.02);
  window::WorldView view;
  for (auto _ : state) {
    view.debugLines.clear();
    window::CollectDebug(*rt, window::WorldDebug{true, true, false}, view);
    benchmark::DoNotOptimize(view.debugLines.data());
  }
  state.counters["lines"] = static_cast<double>(view.debugLines.size());
}
BENCHMARK(BM_OverlayColliderOutlines)->Arg(1000)->Arg(20000);

}  // namespace
