/*
 * Follows the two MAX banner slots, the AdMob banners that stand in for them, and the medium
 * rectangle. The fixture turns banner refreshes off, so a test that needs repeated failures or a
 * recovery sets its own refresh interval, latency and fill before the service is created. From
 * then on only stepped time moves things along. Checks pair the manager's flags and log with the
 * simulation's own list of views, which tells whether a banner is really on screen.
 */
#include "tests/monetization/ads_fixture.h"

namespace {

class AdsBannersTest : public AdsTest {
 protected:
  void SetUp() override { KVT_AdIDs::ifUseAppOpen = false; }

  // Takes a new snapshot on each call and returns a pointer into it, or null when no view matches.
  // Finish with one result before calling again, because the next call overwrites the vector it
  // points into.
  const AdNetworkSimulation::ViewState* View(AdNetwork network, const std::string& unit) {
    views_ = sim().Views();
    for (auto& v : views_)
      if (v.network == network && v.unit == unit) return &v;
    return nullptr;
  }
  std::vector<AdNetworkSimulation::ViewState> views_;
};

TEST_F(AdsBannersTest, LoadedMaxBannersShowThemselves) {
  Ads_Manager& m = StartedService();
  StepSeconds(1);
  EXPECT_TRUE(m.maxBanner1Ready);
  EXPECT_TRUE(m.maxBanner2Ready);
  for (const char* line : {"Initialized Banner", "Initialized Banner2", "MaxBanner1 ad loaded",
                           "MaxBanner2 ad loaded", "Show Banner", "Show Banner2"}) {
    EXPECT_TRUE(LogContains(line)) << line;
  }
  EXPECT_EQ(telemetry().Count("banner_shown_right_dw"), 1);
  EXPECT_EQ(telemetry().Count("banner_shown_left_dw"), 1);
  auto* b1 = View(AdNetwork::Max, "max-banner-1");
  ASSERT_TRUE(b1);
  EXPECT_TRUE(b1->visible);
  EXPECT_EQ(b1->position, "top_right");
  EXPECT_EQ(View(AdNetwork::Max, "max-banner-2")->position, "top_left");
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Banner), 0);  // only as replacements
}

// Failures come from the network's own refreshes, 30 s apart.
TEST_F(AdsBannersTest, FailedSlotFallsBackToAdmobAndRebuildsAtMostOnceAMinute) {
  AdSimConfig c = sim().config();
  c.banner_refresh_seconds = 30;
  sim().SetConfig(c);
  // Set before the service exists, so that the very first banner request already fails.
  sim().SetFill(AdNetwork::Max, AdFormat::Banner, false);
  Ads_Manager& m = StartedService();
  StepSeconds(1);  // first failure at 1.5 s
  EXPECT_EQ(m.banner1RetryAttempt, 1);
  EXPECT_TRUE(m.shouldShowAdmobBanner1);
  EXPECT_TRUE(LogContains("MaxBanner1 failed: NoFill"));
  EXPECT_TRUE(LogContains("QZ >> Admob:smallBanner:LoadRequest"));
  // One failure only brings in the AdMob banner; rebuilding the MAX banner takes a second one.
  EXPECT_FALSE(LogContains("Recreating MAX Banner1 (rate-limited)"));
  StepSeconds(1.5);  // the AdMob replacement loads and shows in the slot
  auto* ab = View(AdNetwork::Admob, "admob-banner-1");
  ASSERT_TRUE(ab);
  EXPECT_TRUE(ab->visible);
  EXPECT_EQ(ab->position, "top_right");

  StepSeconds(29.5);  // 33 s: the second failure (32.5 s) rebuilt at once, never held back
  EXPECT_EQ(LogCount("Recreating MAX Banner1 (rate-limited)"), 1);
  EXPECT_TRUE(LogContains("Force retry MAX Banner1..."));
  // A rebuild starts the failure count again from zero.
  EXPECT_EQ(m.banner1RetryAttempt, 0);
  float rebuiltAt = m.lastMaxBanner1RecreateTime;
  EXPECT_NEAR(rebuiltAt, 32.5, 0.1);
  StepSeconds(33);  // 66 s: the rebuilt banner failed twice within the minute
  // The count keeps rising while the rebuild is held back, so the first failure after the minute
  // is enough to trigger it: 95.5 s is 63 s after the rebuild at 32.5 s.
  EXPECT_EQ(m.banner1RetryAttempt, 2);
  EXPECT_EQ(LogCount("Recreating MAX Banner1 (rate-limited)"), 1);
  StepSeconds(30);  // 96 s: the next failure (95.5 s) comes after the minute and rebuilds
  EXPECT_EQ(LogCount("Recreating MAX Banner1 (rate-limited)"), 2);
  EXPECT_EQ(m.banner1RetryAttempt, 0);
  EXPECT_GT(m.lastMaxBanner1RecreateTime - rebuiltAt, 60);

  // MAX delivers again: the AdMob banner steps aside.
  sim().SetFill(AdNetwork::Max, AdFormat::Banner, true);
  // Longer than the 30 s refresh interval, so a MAX request made after the fill came back has been
  // answered.
  StepSeconds(32);
  EXPECT_TRUE(m.maxBanner1Ready);
  EXPECT_FALSE(m.shouldShowAdmobBanner1);
  EXPECT_TRUE(LogContains("QZ >> Admob:smallBanner:Hide"));
  // The replacement is hidden, not destroyed, so its view can still be found here.
  EXPECT_FALSE(View(AdNetwork::Admob, "admob-banner-1")->visible);
}

TEST_F(AdsBannersTest, WithoutAdmobBannersAFailureStillCountsTowardsTheRebuild) {
  KVT_AdIDs::UseAdmobBanner = false;
  sim().SetFill(AdNetwork::Max, AdFormat::Banner, false);
  Ads_Manager& m = StartedService();
  StepSeconds(1);
  // The count must not depend on the AdMob fallback, because the rebuild of the MAX banner is
  // driven by it.
  EXPECT_EQ(m.banner1RetryAttempt, 1);
  EXPECT_FALSE(m.shouldShowAdmobBanner1);
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Banner), 0);
}

TEST_F(AdsBannersTest, AdmobBannerLoadedAfterMaxRecoveredStaysHidden) {
  AdSimConfig c = sim().config();
  // AdMob's 5 s against a 2 s MAX refresh makes the answers cross: AdMob is asked at about 1.5 s
  // and answers at about 6.5 s, after MAX is checked at 5 s and before the last check at 8 s.
  c.network(AdNetwork::Admob).format(AdFormat::Banner).latency_seconds = 5;
  c.banner_refresh_seconds = 2;
  sim().SetConfig(c);
  sim().SetFill(AdNetwork::Max, AdFormat::Banner, false);
  Ads_Manager& m = StartedService();
  StepSeconds(1);  // MAX failed, AdMob asked (answers in 5 s)
  sim().SetFill(AdNetwork::Max, AdFormat::Banner, true);
  StepSeconds(3);  // MAX refresh succeeds first
  EXPECT_TRUE(m.maxBanner1Ready);
  StepSeconds(3);
  EXPECT_TRUE(LogContains("QZ >> Admob:smallBanner:Loaded."));
  auto* ab = View(AdNetwork::Admob, "admob-banner-1");
  ASSERT_TRUE(ab);
  // The load did finish and the view exists; it stays hidden because MAX holds the slot again by
  // then.
  EXPECT_FALSE(ab->visible);
}

TEST_F(AdsBannersTest, OfflineAdmobBannerRequestIsSilent) {
  Ads_Manager& m = StartedService();
  // Cut off only after start-up, so the cleared log can hold nothing but what this one request
  // writes.
  rt().SetReachability(NetworkReachability::NotReachable);
  ClearLog();
  m.LoadAdmobSmallBanner();
  EXPECT_TRUE(LogLines().empty());
  // This counts the whole run: MAX filled its banners, so start-up asked AdMob for no replacement
  // either.
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Banner), 0);
}

TEST_F(AdsBannersTest, MediumRectangleWaitsForTheNextShow) {
  AdSimConfig c = sim().config();
  // Three seconds keep the rectangle unloaded at the first show, one second in, and loaded at the
  // check at 4 s.
  c.network(AdNetwork::Max).format(AdFormat::MRec).latency_seconds = 3;
  sim().SetConfig(c);
  Ads_Manager& m = CreateService();
  StepSeconds(1);
  m.ShowMediumBanner();  // not loaded yet: nothing
  EXPECT_FALSE(LogContains("Show MRec AppLovin"));
  StepSeconds(3);
  EXPECT_TRUE(LogContains("MRec ad loaded"));
  // The event is counted while the view is still hidden, so it does not prove that a player saw
  // the rectangle.
  EXPECT_EQ(telemetry().Count("medium_banner_shown_dw"), 1);
  // The early show was not remembered: loading alone does not bring the rectangle up.
  EXPECT_FALSE(View(AdNetwork::Max, "max-mrec")->visible);
  EXPECT_EQ(View(AdNetwork::Max, "max-mrec")->position, "bottom_left");
  m.ShowMediumBanner();
  EXPECT_TRUE(LogContains("Show MRec AppLovin"));
  EXPECT_TRUE(View(AdNetwork::Max, "max-mrec")->visible);
  StepSeconds(0.1);
  EXPECT_TRUE(LogContains("Format:MREC Netwok:AppLovin rev:"));
  m.HideMediumBanner();
  EXPECT_TRUE(LogContains("Hide MRec AppLovin"));
  EXPECT_FALSE(View(AdNetwork::Max, "max-mrec")->visible);
}

}  // namespace
