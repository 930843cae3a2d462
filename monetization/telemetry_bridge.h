#pragma once
// Routes the ad service's telemetry to the real services: named events through
// KVT_FirebaseHandler (sent only while analytics runs), "ad_impression" straight to the
// analytics service, ad-revenue records to the attribution service.
#include <string>
#include <vector>

#include "monetization/telemetry_sink.h"

class AnalyticsTelemetrySink : public TelemetrySink {
 public:
  void LogEvent(const std::string& name, const std::vector<TelemetryParam>& params) override;
  void LogAdImpression(const std::string& adPlatform, const std::string& adSource,
                       const std::string& adUnitName, const std::string& adFormat, double value,
                       const std::string& currency) override;
  void LogAdRevenue(const AdRevenueReport& report) override;
};

// Puts AnalyticsTelemetrySink in the current runtime's telemetry slot.
void InstallTelemetryBridge();

// KVT_AdIDs.revenue_multiplier as a number: the invariant float form ("1.5", "2e-1", " 3 ");
// 1 when it does not parse or is not finite.
double RevenueMultiplier();
double ParseRevenueMultiplier(const std::string& text);
