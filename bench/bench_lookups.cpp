// Component lookups by type: the engine's GetComponent against a plain dynamic_cast scan of
// the same components, for an exact type, a base type and a type the object lacks.
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "platform/engine/engine.h"

namespace {
struct Part : Behaviour {};
template <int N>
struct Filler final : Part {};
struct Shape : Behaviour {};
struct Wheel final : Shape {};
struct Absent : Behaviour {};

struct World {
  std::unique_ptr<Runtime> rt;
  GameObject* car = nullptr;
  World() {
    rt = MakeRuntime();
    car = &rt->CreateObject("Car");
    car->AddComponent<Filler<0>>();
    car->AddComponent<Filler<1>>();
    car->AddComponent<Filler<2>>();
    car->AddComponent<Filler<3>>();
    car->AddComponent<Filler<4>>();
    car->AddComponent<Filler<5>>();
    car->AddComponent<Filler<6>>();
    car->AddComponent<Wheel>();  // last of eight
  }
};

template <class T>
T* ScanWithCasts(const GameObject& o) {
  for (auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) return t;
  return nullptr;
}

template <class T, bool kEngine>
void BM_Lookup(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    T* found = kEngine ? w.car->GetComponent<T>() : ScanWithCasts<T>(*w.car);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Lookup<Wheel, true>)->Name("BM_GetComponentExactOfEight");
BENCHMARK(BM_Lookup<Wheel, false>)->Name("BM_DynamicCastScanExactOfEight");
BENCHMARK(BM_Lookup<Shape, true>)->Name("BM_GetComponentBaseOfEight");
BENCHMARK(BM_Lookup<Shape, false>)->Name("BM_DynamicCastScanBaseOfEight");
BENCHMARK(BM_Lookup<Absent, true>)->Name("BM_GetComponentMissOfEight");
BENCHMARK(BM_Lookup<Absent, false>)->Name("BM_DynamicCastScanMissOfEight");
}  // namespace
