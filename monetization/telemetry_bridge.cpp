/*
 * Translates the ad service's own telemetry types into those of the analytics and attribution
 * services at the moment of each call; the sink itself stores nothing. InstallTelemetryBridge has
 * to run before events can reach those services, since the default sink only keeps them in memory.
 */
#include "monetization/telemetry_bridge.h"

#include <cmath>

#include "monetization/kvt_firebase_handler.h"
#include "monetization/remote_ad_flags.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "platform/sdk/remote_config/remote_config_document.h"

namespace {
std::vector<AnalyticsParameter> ToAnalytics(const std::vector<TelemetryParam>& params) {
  std::vector<AnalyticsParameter> out;
  out.reserve(params.size());
  for (const auto& p : params) {
    AnalyticsParameter a{p.name, {}};
    // The value is assigned with the type it holds (string, double or int64_t) and is not turned
    // into text first.
    std::visit([&](const auto& v) { a.value = v; }, p.value);
    out.push_back(std::move(a));
  }
  return out;
}
}  // namespace

void AnalyticsTelemetrySink::LogEvent(const std::string& name,
                                      const std::vector<TelemetryParam>& params) {
  // An event that arrives before the handler exists is lost, not queued for later.
  if (!KVT_FirebaseHandler::Instance) return;
  if (params.empty())
    KVT_FirebaseHandler::Instance->DesignEvent(name);
  else
    KVT_FirebaseHandler::Instance->DesignEvent(name, ToAnalytics(params));
}

// Does not look at Instance, so impressions go out even when the handler is absent.
void AnalyticsTelemetrySink::LogAdImpression(const std::string& adPlatform,
                                             const std::string& adSource,
                                             const std::string& adUnitName,
                                             const std::string& adFormat, double value,
                                             const std::string& currency) {
  AnalyticsService::Current().LogEvent("ad_impression", {{"ad_platform", adPlatform},
                                                         {"ad_source", adSource},
                                                         {"ad_unit_name", adUnitName},
                                                         {"ad_format", adFormat},
                                                         {"value", value},
                                                         {"currency", currency}});
}

void AnalyticsTelemetrySink::LogAdRevenue(const AdRevenueReport& report) {
  AdRevenueData data;
  data.monetizationNetwork = report.monetizationNetwork;
  // Whatever is not GoogleAdMob is reported as ApplovinMax, so a new AdMediationNetwork value
  // needs its own case here.
  data.mediationNetwork = report.mediationNetwork == AdMediationNetwork::GoogleAdMob
                              ? MediationNetwork::GoogleAdMob
                              : MediationNetwork::ApplovinMax;
  data.currencyIso4217Code = report.currency;
  data.eventRevenue = report.revenue;
  AttributionService::Current().LogAdRevenue(data, report.extra);
}

// Destroys the sink installed before, and a memory sink's recorded events go with it.
void InstallTelemetryBridge() { Telemetry::Install(std::make_unique<AnalyticsTelemetrySink>()); }

double ParseRevenueMultiplier(const std::string& text) {
  std::optional<double> m = ParseConfigDouble(text);
  // A non-finite multiplier would turn every revenue report into garbage.
  if (!m || !std::isfinite(*m)) return 1.0;
  // Zero and negative numbers pass through unchanged; only unparsable or non-finite text falls
  // back to 1.
  return *m;
}

double RevenueMultiplier() { return ParseRevenueMultiplier(KVT_AdIDs::revenue_multiplier); }
