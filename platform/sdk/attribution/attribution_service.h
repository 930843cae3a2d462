#pragma once
// The attribution service: ad-revenue records, written as JSON lines to a file and kept in
// memory (the latest ones) for tests and tools.
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/json_lines.h"
#include "platform/engine/runtime.h"

enum class MediationNetwork { GoogleAdMob, ApplovinMax, Custom };
const char* MediationNetworkName(MediationNetwork n);

struct AdRevenueData {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::Custom;
  std::string currencyIso4217Code;
  double eventRevenue = 0.0;
};

struct AdRevenueRecord {
  AdRevenueData data;
  std::vector<std::pair<std::string, std::string>> additionalParameters;  // in given order
  WallTime time;
};

// The runtime's slot for it: AttributionService::Current(). Unconfigured, it keeps records in
// memory only; the runner points it at a file next to the profile.
class AttributionService : public RuntimeService {
 public:
  struct Settings {
    std::string recordsFile{};  // empty keeps records in memory only
    size_t memoryLimit = 4096;
    std::function<WallTime()> now{};
  };

  // On the current runtime: its wall clock, memory only.
  AttributionService();
  explicit AttributionService(Settings settings);
  ~AttributionService() override;

  static AttributionService& Current();
  // Installs on `runtime` a service writing `directory`/attribution.jsonl (memory only when
  // `directory` is empty), stamped with the runtime's wall clock.
  static AttributionService& InstallOn(Runtime& runtime, const std::string& directory);
  AttributionService(const AttributionService&) = delete;
  AttributionService& operator=(const AttributionService&) = delete;

  void LogAdRevenue(const AdRevenueData& data,
                    std::vector<std::pair<std::string, std::string>> additionalParameters);

  const std::deque<AdRevenueRecord>& records() const { return records_; }
  const std::string& recordsFile() const { return settings_.recordsFile; }

 private:
  Settings settings_;
  std::unique_ptr<JsonLinesFile> file_;
  std::deque<AdRevenueRecord> records_;
};
