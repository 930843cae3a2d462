/*
 * Records telemetry in memory and manages the runtime's one sink slot. Code that fetches the sink
 * through Telemetry::Sink for each call picks up a newly installed one at once.
 */
#include "monetization/telemetry_sink.h"

#include "platform/engine/facades.h"

void MemoryTelemetrySink::LogEvent(const std::string& name,
                                   const std::vector<TelemetryParam>& params) {
  events.push_back({name, params});
}

void MemoryTelemetrySink::LogAdImpression(const std::string& adPlatform,
                                          const std::string& adSource,
                                          const std::string& adUnitName,
                                          const std::string& adFormat, double value,
                                          const std::string& currency) {
  // Stored as an ordinary event, so Count("ad_impression") finds it beside the named ones.
  events.push_back({"ad_impression",
                    {{"ad_platform", adPlatform},
                     {"ad_source", adSource},
                     {"ad_unit_name", adUnitName},
                     {"ad_format", adFormat},
                     {"value", value},
                     {"currency", currency}}});
}

void MemoryTelemetrySink::LogAdRevenue(const AdRevenueReport& report) {
  revenues.push_back(report);
}

int MemoryTelemetrySink::Count(const std::string& name) const {
  int n = 0;
  for (auto& e : events) n += e.name == name;
  return n;
}

Telemetry::Telemetry() : sink_(std::make_unique<MemoryTelemetrySink>()) {}

// The dereference relies on sink_ not being null: the constructor fills it and Install ignores a
// null argument. The returned reference dies with its sink when another is installed.
TelemetrySink& Telemetry::Sink() { return *CurrentRuntime().Service<Telemetry>().sink_; }

void Telemetry::Install(std::unique_ptr<TelemetrySink> sink) {
  if (sink) CurrentRuntime().Service<Telemetry>().sink_ = std::move(sink);
}

MemoryTelemetrySink* Telemetry::Memory() { return dynamic_cast<MemoryTelemetrySink*>(&Sink()); }
