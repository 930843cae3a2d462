#include "platform/sdk/attribution/attribution_service.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/facades.h"
#include "platform/engine/log.h"

namespace {
std::string UtcTimestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  if (ms % 1000 < 0) --secs;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(((ms % 1000) + 1000) % 1000));
  return buffer;
}
}  // namespace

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
  if (!settings_.now) settings_.now = [] { return std::chrono::system_clock::now(); };
  if (!settings_.recordsFile.empty()) {
    file_ = std::fopen(settings_.recordsFile.c_str(), "a");
    if (!file_)
      Debug::LogWarning("Attribution: cannot write " + settings_.recordsFile + " (" +
                        std::strerror(errno) + "); records stay in memory only");
  }
}

AttributionService::AttributionService() : AttributionService(Settings{}) {
  Runtime* rt = &CurrentRuntime();
  settings_.now = [rt] {
    return std::chrono::system_clock::time_point(std::chrono::seconds(rt->utcNowSeconds()));
  };
}

AttributionService& AttributionService::InstallOn(Runtime& runtime, const std::string& directory) {
  Settings settings;
  if (!directory.empty()) settings.recordsFile = directory + "/attribution.jsonl";
  Runtime* rt = &runtime;
  settings.now = [rt] {
    return std::chrono::system_clock::time_point(std::chrono::seconds(rt->utcNowSeconds()));
  };
  return runtime.SetService(std::make_unique<AttributionService>(settings));
}

AttributionService& AttributionService::Current() {
  return CurrentRuntime().Service<AttributionService>();
}

AttributionService::~AttributionService() {
  if (file_) std::fclose(file_);
}

void AttributionService::LogAdRevenue(
    const AdRevenueData& data,
    std::vector<std::pair<std::string, std::string>> additionalParameters) {
  AdRevenueRecord record{data, std::move(additionalParameters), settings_.now()};
  if (file_) {
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp(record.time);
    line["monetizationNetwork"] = data.monetizationNetwork;
    line["mediationNetwork"] = MediationNetworkName(data.mediationNetwork);
    line["currency"] = data.currencyIso4217Code;
    line["revenue"] = data.eventRevenue;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    for (const auto& [k, v] : record.additionalParameters) extra[k] = v;
    line["additionalParameters"] = std::move(extra);
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
      Debug::LogWarning("Attribution: writing " + settings_.recordsFile +
                        " failed; records stay in memory only");
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  if (settings_.memoryLimit == 0) return;
  if (records_.size() >= settings_.memoryLimit) records_.pop_front();
  records_.push_back(std::move(record));
}
