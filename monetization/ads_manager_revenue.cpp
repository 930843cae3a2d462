// Revenue reports: every paid impression goes to analytics as "ad_impression" and to
// attribution as an ad-revenue record.
#include "monetization/ad_service.h"
#include "monetization/remote_ad_flags.h"
#include "monetization/telemetry_bridge.h"
#include "monetization/telemetry_sink.h"

void Ads_Manager::OnAdRevenuePaidEventBanner(const std::string& adUnitId,
                                             const MaxAdInfo& impression) {
  MaxRevenue(MaxRevenueKind::Banner, adUnitId, impression);
}
void Ads_Manager::OnAdRevenuePaidEventBannerMRec(const std::string& adUnitId,
                                                 const MaxAdInfo& impression) {
  MaxRevenue(MaxRevenueKind::MRec, adUnitId, impression);
}
void Ads_Manager::OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impression) {
  MaxRevenue(MaxRevenueKind::Interstitial, adUnitId, impression);
}
void Ads_Manager::OnAdRevenuePaidEventRewarded(const std::string& adUnitId,
                                               const MaxAdInfo& impression) {
  MaxRevenue(MaxRevenueKind::Rewarded, adUnitId, impression);
}
void Ads_Manager::OnAdRevenuePaidEventAppOpen(const std::string& adUnitId,
                                              const MaxAdInfo& impression) {
  MaxRevenue(MaxRevenueKind::AppOpen, adUnitId, impression);
}

// The common path of the five handlers above. The kind only selects the extra log line and the
// extra interstitial event; the format name in the reports comes from the impression itself.
void Ads_Manager::MaxRevenue(MaxRevenueKind kind, const std::string& adUnitId,
                             const MaxAdInfo& impression) {
  // The scaled value goes to both analytics and attribution: with a multiplier of 2, a revenue of
  // 0.004 is reported as 0.008.
  double value = RevenueMultiplier() * impression.revenue;
  if (kind == MaxRevenueKind::MRec || kind == MaxRevenueKind::AppOpen) {
    // Logs the revenue as received, before the multiplier, so it can differ from the reported
    // value.
    Debug::LogError("Format:" + impression.adFormat + " Netwok:" + impression.networkName +
                    " rev:" + text::DoubleToString(impression.revenue) +
                    " ID:" + impression.adUnitIdentifier);
  }
  TelemetrySink& sink = Telemetry::Sink();
  sink.LogAdImpression("AppLovin", impression.networkName, impression.adUnitIdentifier,
                       impression.adFormat, value, "USD");
  // Interstitials also get an event of their own, with the unit id as part of its name.
  if (kind == MaxRevenueKind::Interstitial) sink.LogEvent("Max:" + adUnitId, {});
  sink.LogAdRevenue({impression.networkName,
                     AdMediationNetwork::ApplovinMax,
                     value,
                     "USD",
                     {{"ad_unit", impression.adUnitIdentifier}, {"ad_type", impression.adFormat}}});
}

void Ads_Manager::OnAdmobAdRevenuePaidEvent(
    const std::optional<AdmobAdValue>& adValue,
    const std::optional<AdmobAdapterResponseInfo>& adapterInfo, const std::string& adUnitId,
    const std::string& AdName) {
  // All three are needed for a report. A missing adapter is a normal case: the banner callback
  // passes nullopt once its view is gone.
  if (!adValue || !adapterInfo || adUnitId.empty()) {
    Debug::Log("AdValue or AdapterResponseInfo is null");
    return;
  }
  // The amount comes in millionths, so 2500 becomes 0.0025 before scaling. The cast comes before
  // the division to keep it in floating point.
  double value = RevenueMultiplier() * (static_cast<double>(adValue->valueMicros) / 1000000.0);
  TelemetrySink& sink = Telemetry::Sink();
  // The flag holds back only the analytics report; the attribution record below goes out either
  // way.
  if (KVT_AdIDs::Ifsend_admob_duplicate_revenue) {
    sink.LogAdImpression("AdMob", adapterInfo->adSourceName, adUnitId, AdName, value,
                         adValue->currencyCode);
  }
  sink.LogAdRevenue({adapterInfo->adSourceName,
                     AdMediationNetwork::GoogleAdMob,
                     value,
                     "USD",
                     {{"ad_unit", adUnitId}, {"ad_type", AdName}}});
}
