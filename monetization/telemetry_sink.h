#pragma once
// Where the ad service sends its telemetry: named events for the analytics handler,
// "ad_impression" straight to analytics, and ad-revenue records for attribution. The
// default keeps everything in memory; the analytics and attribution services plug in
// behind the same interface.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/runtime.h"

struct TelemetryParam {
  std::string name;
  std::variant<std::string, double, int64_t> value;
};

enum class AdMediationNetwork { ApplovinMax, GoogleAdMob };

struct AdRevenueReport {
  std::string monetizationNetwork;
  AdMediationNetwork mediationNetwork = AdMediationNetwork::ApplovinMax;
  double revenue = 0.0;
  std::string currency;
  std::vector<std::pair<std::string, std::string>> extra;  // "ad_unit", "ad_type"
};

class TelemetrySink {
 public:
  virtual ~TelemetrySink() = default;
  // A named event through the analytics handler; the implementation drops it while the
  // handler is absent or analytics is not running.
  virtual void LogEvent(const std::string& name, const std::vector<TelemetryParam>& params) = 0;
  // "ad_impression" with its six parameters in this order, sent straight to analytics.
  virtual void LogAdImpression(const std::string& adPlatform, const std::string& adSource,
                               const std::string& adUnitName, const std::string& adFormat,
                               double value, const std::string& currency) = 0;
  virtual void LogAdRevenue(const AdRevenueReport& report) = 0;
};

// Keeps every call, in order.
class MemoryTelemetrySink : public TelemetrySink {
 public:
  struct Event {
    std::string name;
    std::vector<TelemetryParam> params;
  };
  void LogEvent(const std::string& name, const std::vector<TelemetryParam>& params) override;
  void LogAdImpression(const std::string& adPlatform, const std::string& adSource,
                       const std::string& adUnitName, const std::string& adFormat, double value,
                       const std::string& currency) override;
  void LogAdRevenue(const AdRevenueReport& report) override;

  int Count(const std::string& name) const;
  std::vector<Event> events;  // named events and "ad_impression" alike
  std::vector<AdRevenueReport> revenues;
};

// The runtime's slot for the sink (a memory sink until another is installed).
class Telemetry : public RuntimeService {
 public:
  Telemetry();
  static TelemetrySink& Sink();
  static void Install(std::unique_ptr<TelemetrySink> sink);
  // The memory sink when it is the one installed, else nullptr (tests).
  static MemoryTelemetrySink* Memory();

 private:
  std::unique_ptr<TelemetrySink> sink_;
};
