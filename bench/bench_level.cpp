// Costs of level loading and of the per-frame effects: particles and the sandbox's build.
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "platform/engine/engine.h"
#include "platform/level/level_builder.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_types.h"

namespace {
// 100 looping emitters of about 100 live particles each, in their steady state.
void BM_Step10kParticles(benchmark::State& state) {
  auto rt = MakeRuntime();
  InstallRender(*rt);
  for (int i = 0; i < 100; ++i) {
    auto& ps = rt->CreateObject("Fire").AddComponent<ParticleSystem>();
    ps.emissionRate = 50;
    ps.startLifetime = 2;
    ps.startSizeVariation = 0.3f;
    ps.gravityModifier = -0.2f;
    ps.colorOverLifetime = true;
  }
  for (int i = 0; i < 180; ++i) rt->Frame(1.0 / 60);  // past one lifetime
  for (auto _ : state) rt->Frame(1.0 / 60);
  state.counters["particles"] = static_cast<double>(
      rt->Service<ParticleService>().systems().front()->particleCount() * 100);
}
BENCHMARK(BM_Step10kParticles)->Unit(benchmark::kMicrosecond);

// The sandbox from its file: parse, models, colliders and a fresh nav-mesh bake each time.
void BM_LoadAndBuildSandbox(benchmark::State& state) {
  auto rt = MakeRuntime();
  int n = 0;
  for (auto _ : state) {
    LevelData level = LoadLevel("data/levels/sandbox.json");
    level.navigation.agentRadius = 0.4f + 0.001f * static_cast<float>(++n % 50);  // no bake reuse
    rt->LoadSceneWith("Sandbox", 10, [&](Runtime& r) { BuildLevel(r, level); });
  }
}
BENCHMARK(BM_LoadAndBuildSandbox)->Unit(benchmark::kMillisecond);
}  // namespace
