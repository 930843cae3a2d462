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
  std::chrono::system_clock::time_point time;
};

class AttributionService {
 public:
  struct Settings {
    std::string recordsFile{};  // empty keeps records in memory only
    size_t memoryLimit = 4096;
    std::function<std::chrono::system_clock::time_point()> now{};
  };

  explicit AttributionService(Settings settings);
  ~AttributionService();
  AttributionService(const AttributionService&) = delete;
  AttributionService& operator=(const AttributionService&) = delete;

  void LogAdRevenue(const AdRevenueData& data,
                    std::vector<std::pair<std::string, std::string>> additionalParameters);

  const std::deque<AdRevenueRecord>& records() const { return records_; }
  const std::string& recordsFile() const { return settings_.recordsFile; }

 private:
  Settings settings_;
  std::FILE* file_ = nullptr;
  std::deque<AdRevenueRecord> records_;
};
