/*
 * Turns each ad-revenue report into a timestamped record, appends it to a JSON lines file if one
 * is open, then keeps it in memory, where the oldest gives way once the limit is reached. The
 * clock comes from the settings or the runtime, or is the system's when none was given.
 */
#include "platform/sdk/attribution/attribution_service.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/facades.h"
#include "platform/engine/log.h"

const char* MediationNetworkName(MediationNetwork n) {
  switch (n) {
    case MediationNetwork::GoogleAdMob:
      return "GoogleAdMob";
    case MediationNetwork::ApplovinMax:
      return "ApplovinMax";
    case MediationNetwork::Custom:
      return "Custom";
  }
  return "Custom";
}

AttributionService::AttributionService(Settings settings) : settings_(std::move(settings)) {
  if (!settings_.now) settings_.now = SystemWallTime;
  file_ = std::make_unique<JsonLinesFile>(settings_.recordsFile, "Attribution", "records");
}

// The delegated constructor has already put in the system clock; the runtime's replaces it here,
// so the runtime must outlive the service.
AttributionService::AttributionService() : AttributionService(Settings{}) {
  Runtime* rt = &CurrentRuntime();
  settings_.now = [rt] { return rt->utcNow(); };
}

AttributionService& AttributionService::InstallOn(Runtime& runtime, const std::string& directory) {
  Settings settings;
  if (!directory.empty()) settings.recordsFile = directory + "/attribution.jsonl";
  Runtime* rt = &runtime;
  settings.now = [rt] { return rt->utcNow(); };
  return runtime.SetService(std::make_unique<AttributionService>(settings));
}

AttributionService& AttributionService::Current() {
  return CurrentRuntime().Service<AttributionService>();
}

AttributionService::~AttributionService() = default;

void AttributionService::LogAdRevenue(
    const AdRevenueData& data,
    std::vector<std::pair<std::string, std::string>> additionalParameters) {
  AdRevenueRecord record{data, std::move(additionalParameters), settings_.now()};
  if (file_->isOpen()) {
    nlohmann::ordered_json line;
    line["time"] = FormatUtcTimestamp(record.time);
    line["monetizationNetwork"] = data.monetizationNetwork;
    line["mediationNetwork"] = MediationNetworkName(data.mediationNetwork);
    line["currency"] = data.currencyIso4217Code;
    line["revenue"] = data.eventRevenue;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    // Reads from the record because the argument was moved into it. A name given twice appears
    // once in the file, with its last value, while memory keeps both pairs.
    for (const auto& [k, v] : record.additionalParameters) extra[k] = v;
    line["additionalParameters"] = std::move(extra);
    file_->Append(line);
  }
  // With a limit of 0 the next test would pop from an empty queue. With a limit of 2, a third
  // record pushes out the first.
  if (settings_.memoryLimit == 0) return;
  if (records_.size() >= settings_.memoryLimit) records_.pop_front();
  records_.push_back(std::move(record));
}
