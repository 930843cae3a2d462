// Runner costs: expect-pref on a large profile reads one key, where it once copied the store.
#include <benchmark/benchmark.h>

#include <string>

#include "app/runner/commands.h"
#include "platform/store/memory_store.h"

namespace {

// A profile as large as the one QA found slow: 26,662 keys.
MemoryStore& LargeProfile() {
  static MemoryStore* store = [] {
    auto* s = new MemoryStore;
    for (int i = 0; i < 26662; ++i) s->SetInt("Key" + std::to_string(i), i);
    s->SetFloat("Volume", 0.5f);
    s->SetString("PlayerName", "Nova");
    return s;
  }();
  return *store;
}

void BM_ExpectPrefOnLargeProfile(benchmark::State& state) {
  MemoryStore& store = LargeProfile();
  std::string held;
  const char* keys[] = {"Key13331", "Volume", "PlayerName"};
  const char* wants[] = {"13331", "0.5", "Nova"};
  size_t i = 0;
  for (auto _ : state) {
    bool same = runner::PrefMatches(store, keys[i % 3], wants[i % 3], held);
    benchmark::DoNotOptimize(same);
    ++i;
  }
}
BENCHMARK(BM_ExpectPrefOnLargeProfile);

// The old way, for comparison: every key and value copied to find one.
void BM_ExpectPrefByCopyingTheStore(benchmark::State& state) {
  MemoryStore& store = LargeProfile();
  for (auto _ : state) {
    long long found = -1;
    for (auto& e : store.Entries())
      if (e.key == "Key13331") found = e.i;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ExpectPrefByCopyingTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
