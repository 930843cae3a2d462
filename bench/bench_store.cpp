// Settings store costs: a read served from the cache, a write committed to the file, and a
// clean start (open, check every value's checksum, take the last-good copy).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/profile_store.h"
#include "platform/store/sqlite_store.h"

namespace {

// A profile file in a fresh temporary directory, removed afterwards.
class BenchProfile {
 public:
  BenchProfile() {
    std::string dir = std::filesystem::temp_directory_path() / "store-bench-XXXXXX";
    if (!mkdtemp(dir.data())) return;
    dir_ = dir;
    store_ = SqliteStore::Open(dir_ + "/profile.db").store;
    if (!store_) return;
    // About the size of a real profile.
    for (int i = 0; i < 11; ++i) store_->SetInt("Players" + std::to_string(i), i * 1000);
    for (int i = 0; i < 13; ++i) store_->SetInt("PlayersGlasses" + std::to_string(i), i * 500);
    for (int i = 0; i < 7; ++i) store_->SetInt("PlayersHats" + std::to_string(i), i * 700);
    for (int i = 0; i < 10; ++i) store_->SetInt("Vehicles" + std::to_string(i), i * 2000);
    store_->SetInt("Coins", 1250);
    store_->SetFloat("Volume", 0.5f);
    store_->SetString("PlayerName", "Nova");
  }
  ~BenchProfile() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  SqliteStore* store() { return store_.get(); }
  void Close() { store_.reset(); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::unique_ptr<SqliteStore> store_;
};

void BM_StoreCachedRead(benchmark::State& state) {
  BenchProfile profile;
  if (!profile.store()) return state.SkipWithError("cannot open a profile in the temp dir");
  const SettingsStore& store = *profile.store();  // through the interface, as the game calls it
  const std::string key = "Coins";
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreCachedRead);

// The iteration time is the mean; single commits wait on the disk and spread widely, so the
// median of individually timed writes is reported as well (median_us).
void BM_StoreCommittedWrite(benchmark::State& state) {
  BenchProfile profile;
  if (!profile.store()) return state.SkipWithError("cannot open a profile in the temp dir");
  SettingsStore& store = *profile.store();
  const std::string key = "Coins";
  std::vector<double> samples;
  samples.reserve(1 << 16);
  int value = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    store.SetInt(key, ++value);
    auto end = std::chrono::steady_clock::now();
    if (samples.size() < samples.capacity()) {
      samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  if (samples.empty()) return;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  std::nth_element(samples.begin(), samples.begin() + samples.size() * 99 / 100, samples.end());
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}
BENCHMARK(BM_StoreCommittedWrite)->Unit(benchmark::kMicrosecond);

// What a start of the game pays for its profile: the lock, SQLite's checks, the checksums of
// every value and the last-good copy through the backup API (with its flush to disk).
void BM_ProfileCleanStart(benchmark::State& state) {
  BenchProfile profile;
  if (!profile.store()) return state.SkipWithError("cannot open a profile in the temp dir");
  profile.Close();
  const std::string path = profile.dir() + "/profile.db";
  for (auto _ : state) {
    ProfileOpening opened = OpenProfile(path);
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    benchmark::DoNotOptimize(opened.store->GetInt("Coins"));
  }
}
BENCHMARK(BM_ProfileCleanStart)->Unit(benchmark::kMillisecond);

}  // namespace
