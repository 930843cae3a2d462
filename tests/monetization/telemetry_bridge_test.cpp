// Revenue and named events from the ad service through the bridge into the analytics and
// attribution services; the multiplier; the ad-event log helper and its mapping.
#include "monetization/telemetry_bridge.h"

#include <gtest/gtest.h>

#include "monetization/ad_service.h"
#include "monetization/ads_logs_helper.h"
#include "monetization/constant.h"
#include "monetization/kvt_firebase_handler.h"
#include "monetization/remote_ad_flags.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "tests/support/runtime_fixture.h"

namespace {

class TelemetryBridgeTest : public RuntimeTest {
 protected:
  // The bridge is installed before the ad service is made, so revenue callbacks in the tests below
  // already have a sink that leads to both services.
  TelemetryBridgeTest() {
    InstallTelemetryBridge();
    manager_ = &MakeObject("Ads").AddComponent<Ads_Manager>();
  }
  // A handler whose analytics already runs (the fetch itself does not matter here).
  KVT_FirebaseHandler& RunningHandler() {
    // EXPECT is used because a fatal ASSERT needs a function returning void, and this one returns
    // the handler.
    EXPECT_EQ(InstallRemoteConfig(rt(), "offline"), "");
    auto& h = MakeObject("FirebaseHandler").AddComponent<KVT_FirebaseHandler>();
    // Stops as soon as analytics runs, with 120 frames as a ceiling so that a stalled chain fails
    // the check below instead of looping for ever.
    for (int i = 0; i < 120 && !h.firebaseInitialized; ++i) StepFrames(1);
    EXPECT_TRUE(h.firebaseInitialized);
    return h;
  }
  static MaxAdInfo Impression(const std::string& format, double revenue) {
    return MaxAdInfo{"max-unit-1", format, "SimNetwork", "", revenue};
  }
  AnalyticsService& analytics() { return AnalyticsService::Current(); }
  AttributionService& attribution() { return AttributionService::Current(); }
  // Looks a parameter up by name and reads it as a double; std::get throws if it was stored as
  // another type. An absent name marks the test as failed and yields 0, so the remaining checks
  // still run.
  double ParamNumber(const AnalyticsEvent& e, const std::string& name) {
    for (auto& p : e.parameters)
      if (p.name == name) return std::get<double>(p.value);
    ADD_FAILURE() << "no parameter " << name;
    return 0;
  }
  // Not owned: the component belongs to its game object in the runtime.
  Ads_Manager* manager_ = nullptr;
};

TEST_F(TelemetryBridgeTest, MaxRevenueReportsImpressionAndRecordWithTheMultiplier) {
  RunningHandler();
  // Chosen so that a skipped multiplier shows: 0.002 times 1.5 is 0.003, which both the impression
  // and the attribution record must carry.
  KVT_AdIDs::revenue_multiplier = "1.5";
  manager_->OnAdRevenuePaidEvent("max-unit-1", Impression("INTER", 0.002));

  const AnalyticsEvent* impression = analytics().Last("ad_impression");
  ASSERT_TRUE(impression);
  std::vector<std::string> names;
  for (auto& p : impression->parameters) names.push_back(p.name);
  // The order is fixed first because the checks below read most parameters by position.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                             "ad_format", "value", "currency"}));
  EXPECT_EQ(std::get<std::string>(impression->parameters[0].value), "AppLovin");
  EXPECT_EQ(std::get<std::string>(impression->parameters[1].value), "SimNetwork");
  EXPECT_EQ(std::get<std::string>(impression->parameters[2].value), "max-unit-1");
  EXPECT_EQ(std::get<std::string>(impression->parameters[3].value), "INTER");
  EXPECT_NEAR(ParamNumber(*impression, "value"), 0.003, 1e-12);
  EXPECT_EQ(std::get<std::string>(impression->parameters[5].value), "USD");
  EXPECT_EQ(analytics().Count("Max:max-unit-1"), 1);  // after the impression, interstitial only
  EXPECT_TRUE(LogContains("FB_Design_Max:max-unit-1"));

  // One payment must give one record; a second would count the same revenue twice.
  ASSERT_EQ(attribution().records().size(), 1u);
  const AdRevenueRecord& r = attribution().records().back();
  EXPECT_EQ(r.data.monetizationNetwork, "SimNetwork");
  EXPECT_EQ(r.data.mediationNetwork, MediationNetwork::ApplovinMax);
  EXPECT_EQ(r.data.currencyIso4217Code, "USD");
  EXPECT_NEAR(r.data.eventRevenue, 0.003, 1e-12);
  EXPECT_EQ(r.additionalParameters, (std::vector<std::pair<std::string, std::string>>{
                                        {"ad_unit", "max-unit-1"}, {"ad_type", "INTER"}}));
}

TEST_F(TelemetryBridgeTest, ImpressionsAndRecordsDoNotWaitForAnalyticsToRun) {
  KVT_AdIDs::revenue_multiplier = "abc";  // does not parse: 1
  manager_->OnAdRevenuePaidEventRewarded("max-unit-1", Impression("REWARDED", 0.002));
  manager_->OnAdRevenuePaidEvent("max-unit-1", Impression("INTER", 0.002));
  // Both payments arrive although no handler exists, so impressions and records do not pass
  // through it. The interstitial's named event does, and is dropped, as the last check shows.
  EXPECT_EQ(analytics().Count("ad_impression"), 2);
  EXPECT_NEAR(ParamNumber(*analytics().Last("ad_impression"), "value"), 0.002, 1e-12);
  EXPECT_EQ(attribution().records().size(), 2u);
  EXPECT_EQ(analytics().Count("Max:max-unit-1"), 0);  // no handler: the named event is dropped
}

TEST_F(TelemetryBridgeTest, AdmobRevenueSendsTheRecordAndTheImpressionOnlyWhenAsked) {
  // The value is in millionths of the currency unit: 2500 becomes 0.0025 with the multiplier at
  // its starting value of 1.
  AdmobAdValue value{2500, "EUR"};
  AdmobAdapterResponseInfo adapter{"AdMobSource", "com.google.MobileAds"};
  manager_->OnAdmobAdRevenuePaidEvent(value, adapter, "ca-unit", "Banner");
  // The duplicate flag starts out false, so the first payment yields a record and no impression.
  // The same call is repeated below with the flag on to show that nothing else decides it.
  EXPECT_EQ(analytics().Count("ad_impression"), 0);
  ASSERT_EQ(attribution().records().size(), 1u);
  const AdRevenueRecord& r = attribution().records().back();
  EXPECT_EQ(r.data.monetizationNetwork, "AdMobSource");
  EXPECT_EQ(r.data.mediationNetwork, MediationNetwork::GoogleAdMob);
  EXPECT_EQ(r.data.currencyIso4217Code, "USD");
  EXPECT_NEAR(r.data.eventRevenue, 0.0025, 1e-12);

  KVT_AdIDs::Ifsend_admob_duplicate_revenue = true;
  manager_->OnAdmobAdRevenuePaidEvent(value, adapter, "ca-unit", "AppOpen");
  const AnalyticsEvent* impression = analytics().Last("ad_impression");
  ASSERT_TRUE(impression);
  EXPECT_EQ(std::get<std::string>(impression->parameters[0].value), "AdMob");
  EXPECT_EQ(std::get<std::string>(impression->parameters[3].value), "AppOpen");
  EXPECT_EQ(std::get<std::string>(impression->parameters[5].value), "EUR");
  EXPECT_NEAR(ParamNumber(*impression, "value"), 0.0025, 1e-12);
}

TEST_F(TelemetryBridgeTest, NamedEventsNeedARunningHandler) {
  // Three states are tried in turn: no handler, a handler whose analytics is not running, and one
  // that is running. The first two events must vanish without a log line.
  Telemetry::Sink().LogEvent("banner_shown_right_dw", {});  // no handler
  auto& handler = MakeObject("FirebaseHandler").AddComponent<KVT_FirebaseHandler>();
  Telemetry::Sink().LogEvent("banner_shown_left_dw", {});  // analytics not running yet
  EXPECT_EQ(analytics().events().size(), 0u);
  EXPECT_FALSE(LogContains("FB_Design_"));
  // Set by hand, and no frame has been played, so the start-up chain has no part in this result.
  handler.firebaseInitialized = true;
  Telemetry::Sink().LogEvent("first_app_open_called_times_3_dw", {{"n", int64_t{3}}});
  // A single event proves that the two earlier ones were discarded and not kept for sending once
  // analytics came up.
  ASSERT_EQ(analytics().events().size(), 1u);
  EXPECT_EQ(analytics().events()[0].name, "first_app_open_called_times_3_dw");
  EXPECT_EQ(analytics().events()[0].parameters.size(), 1u);
  EXPECT_TRUE(LogContains("FB_Design_first_app_open_called_times_3_dw"));
}

TEST(RevenueMultiplier, ParsesTheInvariantFloatForm) {
  struct Case {
    const char* text;
    double want;
  };
  // A sign, outer spaces, an exponent and a bare leading point are accepted, and 0 stays 0. Text
  // that is not wholly a finite number falls back to 1: "1.5x" gives 1, not 1.5, and "1e999" is
  // too large for a double. A comma is not a decimal point.
  for (auto [text, want] : std::initializer_list<Case>{{"1", 1},
                                                       {"1.5", 1.5},
                                                       {" 2.25 ", 2.25},
                                                       {"+3", 3},
                                                       {"-0.5", -0.5},
                                                       {"1e-1", 0.1},
                                                       {".5", 0.5},
                                                       {"0", 0},
                                                       {"abc", 1},
                                                       {"", 1},
                                                       {"1,5", 1},
                                                       {"1.5x", 1},
                                                       {"nan", 1},
                                                       {"inf", 1},
                                                       {"1e999", 1}})
    EXPECT_DOUBLE_EQ(ParseRevenueMultiplier(text), want) << text;
}

// Adds nothing to the runtime fixture; it gives these tests a suite name of their own.
class AdsLogsHelperTest : public RuntimeTest {};

TEST_F(AdsLogsHelperTest, MapsEveryKindAndLogsOnlyWhileSwitchedOn) {
  AdsLogsHelper::Logs(Ads_Events::Initializing);
  EXPECT_FALSE(LogContains("event Is::"));  // Constant.firebaseInitialized starts false

  Constant::firebaseInitialized = true;
  // The names follow no rule that could be derived from the enumerators: the interstitial and
  // rewarded "not loaded" kinds share one string, and smalllBanner is spelled with three l's. They
  // are compared letter by letter.
  const std::pair<Ads_Events, const char*> samples[] = {
      {Ads_Events::Initializing, "AppLovin_Initializing"},
      {Ads_Events::SmallBannerWillDisplay, "AppLovin_smalllBanner_WillDisplay"},
      {Ads_Events::AdaptersNotInitialized, "AppLovin_NotInitialized"},
      {Ads_Events::MediumBannerDisplayed, "AppLovin_MB_Displayed"},
      {Ads_Events::InterstitialAdFailedToShow, "AppLovin_iAd_RewardFailedToShow"},
      {Ads_Events::InterstitialNotLoaded, "AppLovin_iad_NotLoaded"},
      {Ads_Events::RewardedAdNotLoaded, "AppLovin_iad_NotLoaded"},
      {Ads_Events::AppOpenWillDisplay, "AppLovin_AppOpen_WillDisplay"},
  };
  for (auto [kind, name] : samples) {
    // Each sample must produce exactly one line, so the previous one is cleared first.
    ClearLog();
    AdsLogsHelper::Logs(kind);
    ASSERT_EQ(LogLines().size(), 1u) << name;
    EXPECT_EQ(LogLines()[0].text, std::string("event Is:: ") + name);
  }
  int silent = 0;
  // Walks the values 0 to 68 and counts those without a name: 22 is one and 40 to 48 are nine, ten
  // in all. A new kind left out of the mapping changes the count.
  for (int i = 0; i <= 68; ++i)
    silent += AdsLogsHelper::EventName(static_cast<Ads_Events>(i)) == nullptr;
  EXPECT_EQ(silent, 10);  // 22, 40 to 48
  ClearLog();
  // Four kinds with no name and one number outside the walked range: Logs has to stay quiet for
  // them instead of printing a null name.
  for (Ads_Events kind :
       {Ads_Events::RewardedInterstitialAdClosed, Ads_Events::SmallBannerClicked,
        Ads_Events::MediumBannerClosed, Ads_Events::RewardOFline, static_cast<Ads_Events>(99)})
    AdsLogsHelper::Logs(kind);
  EXPECT_TRUE(LogLines().empty());

  Constant::firebaseInitialized = false;
  AdsLogsHelper::Logs(Ads_Events::InterstialOffline);  // a log line of its own, whatever the switch
  EXPECT_TRUE(LogContains("QZ >> AppLovin_iad_ShowCall_Offline"));
  EXPECT_FALSE(LogContains("event Is::"));

  Constant::firebaseInitialized = true;
  ClearLog();
  // Colons and points both become underscores, since analytics event names may hold only letters,
  // digits and underscores. Using at(0) makes an empty log throw instead of reading out of bounds.
  AdsLogsHelper::LogEvent("Max:unit.1:a");
  EXPECT_EQ(LogLines().at(0).text, "event Is:: Max_unit_1_a");
}

}  // namespace
