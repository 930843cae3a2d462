/*
 * Drives the service's app-open ads on the simulated networks and clock: how many slots are
 * requested, when they are shown, when they expire, and which events lead to a show or hold it
 * back. The tests set the static KVT_AdIDs values before creating the service, step time, then
 * read log lines, request counts and the manager's state. Waits are picked to land just before or
 * after a limit, so changing one can move a check to the wrong side of it.
 */
#include "tests/monetization/ads_fixture.h"

namespace {

class AdsAppOpenTest : public AdsTest {
 protected:
  int AppOpenLoads() { return sim().LoadRequests(AdNetwork::Admob, AdFormat::AppOpen); }
};

TEST_F(AdsAppOpenTest, AdmobStartLoadsSlotsByCount) {
  struct Case {
    long long count;
    int atOnce, after06, after09, after12;  // load requests by then (AdMob starts at 0.8 s)
  };
  // With a count of 5 the requests are staggered: one at once, a second by 0.6 s, a third only by
  // 1.2 s. With 2, the second comes between 0.6 s and 0.9 s.
  const Case cases[] = {{1, 1, 1, 1, 1}, {2, 1, 1, 2, 2}, {5, 1, 2, 2, 3}};
  for (const Case& c : cases) {
    RestartRuntime(false);
    AdSimConfig cfg = sim().config();
    cfg.banner_refresh_seconds = 0;
    sim().SetConfig(cfg);
    KVT_AdIDs::App_open_count = c.count;
    KVT_AdIDs::UseAppOpenOnSplash = false;
    CreateService();
    while (AppOpenLoads() == 0) StepFrames(1);
    EXPECT_EQ(AppOpenLoads(), c.atOnce) << c.count;
    StepSeconds(0.6);
    EXPECT_EQ(AppOpenLoads(), c.after06) << c.count;
    StepSeconds(0.3);
    EXPECT_EQ(AppOpenLoads(), c.after09) << c.count;
    StepSeconds(0.3);
    EXPECT_EQ(AppOpenLoads(), c.after12) << c.count;
  }
}

TEST_F(AdsAppOpenTest, StartUpSequenceShowsThreeSlotsAfterTheFirstLoad) {
  Ads_Manager& m = CreateService();
  while (!LogContains("FirstOpen AppOpen Ad")) StepFrames(1);
  EXPECT_FALSE(Ads_Manager::firstOpen);
  EXPECT_EQ(LogCount("FirstOpen AppOpen Ad"), 1);
  double loadedAt = rt().time();
  StepSeconds(2.9);
  // The show waits about 3 s from the first load: nothing at 2.9 s, one ad on display at 3.1 s.
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad:ShowCall"), 0);
  StepSeconds(0.2);
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad:WillDisplay"), 1);
  StepSeconds(0.5);
  // All three slots write this same display line, while the close lines below carry the slot's
  // number.
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad:WillDisplay"), 3);
  EXPECT_EQ(telemetry().Count("appOpen_shown_admob_dw"), 3);
  EXPECT_NEAR(rt().time() - loadedAt, 3.6, 0.05);
  // Each closes in turn and its slot is asked for again.
  StepSeconds(7);
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad : closed : "), 1);
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen2 Ad : closed : "), 1);
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen3 Ad : closed : "), 1);
  EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
  StepSeconds(2);
  EXPECT_TRUE(m.IsAppOpenAdAvailable());
  EXPECT_TRUE(m.IsAppOpenAdAvailable3());
}

TEST_F(AdsAppOpenTest, FourHourExpiryFollowsTheLatestLoadOfAnySlot) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  Ads_Manager& m = StartedService();
  StepSeconds(3);
  ASSERT_TRUE(m.IsAppOpenAdAvailable());
  ASSERT_TRUE(m.IsAppOpenAdAvailable2());
  // Five hours pass the four-hour limit without a frame being run, so no reload can hide the
  // expiry.
  rt().AdvanceWallClock(5 * 3600);
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  EXPECT_FALSE(m.IsAppOpenAdAvailable2());
  EXPECT_FALSE(m.IsAppOpenAdAvailable3());
  m.LoadAdmobAppOpenAd2();  // a fresh slot 2 renews the shared expiry
  StepSeconds(1.5);
  EXPECT_TRUE(m.IsAppOpenAdAvailable2());
  EXPECT_TRUE(m.IsAppOpenAdAvailable());  // loaded 5 hours ago, still counts
}

TEST_F(AdsAppOpenTest, ReturnsFromBackgroundAreSpacedAndSkippedAfterAnAd) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  // No frame runs between leaving and returning, so the spacing between shows comes from the
  // StepSeconds calls alone.
  auto comeBack = [&] {
    rt().SetPaused(true);
    rt().SetPaused(false);
  };
  StartedService();
  comeBack();
  EXPECT_EQ(LogCount(">>>>>show addmob app oppen"), 0) << "nothing before the first slot loads";
  StepSeconds(3);
  EXPECT_FALSE(Ads_Manager::firstOpen);    // the first load ends it, splash ad or not
  Ads_Manager::OppenApp_Not_Shown = true;  // as after a full-screen ad or a click
  comeBack();
  EXPECT_EQ(LogCount(">>>>>show addmob app oppen"), 0);
  // The skipped return uses up the flag, so the next one may show an ad.
  EXPECT_FALSE(Ads_Manager::OppenApp_Not_Shown);
  comeBack();
  EXPECT_EQ(LogCount(">>>>>show addmob app oppen"), 1);
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad:WillDisplay"), 1);
  StepSeconds(3);  // the ad closes (setting the skip flag again)
  // Clearing the flag leaves the spacing as the only thing that can hold the ad back: about 3 s
  // have passed here, about 6 s at the last return.
  Ads_Manager::OppenApp_Not_Shown = false;
  comeBack();
  EXPECT_EQ(LogCount(">>>>>show addmob app oppen"), 1) << "within 5 seconds";
  StepSeconds(3);
  comeBack();
  EXPECT_EQ(LogCount(">>>>>show addmob app oppen"), 2);
}

TEST_F(AdsAppOpenTest, InterstitialCloseIsFollowedByOneAppOpenAttempt) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  Ads_Manager& m = StartedService();
  StepSeconds(3);
  ClearLog();
  m.ShowInterstitial();
  StepSeconds(2.5);
  EXPECT_TRUE(LogContains("Interstitial dismissed"));
  EXPECT_EQ(LogCount("QZ >> Admob: AppOpen Ad:ShowCall"), 1);
  EXPECT_EQ(m.currentOccurrance, 2);
}

TEST_F(AdsAppOpenTest, RewardedClosesLeadToAppOpenEveryNthOccurrence) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  KVT_AdIDs::AppOpenAfterRewardedOccurance = 2;
  Ads_Manager& m = StartedService();
  StepSeconds(2);
  std::vector<int> attempts;
  // Each round waits for a loaded rewarded ad and an empty screen, since an app-open ad from the
  // round before may still be up.
  for (int i = 0; i < 4; ++i) {
    while (!m.IsRewardedAdReady() || sim().CurrentAd()) StepFrames(1);
    m.ShowRewardedVideo([] {});
    StepSeconds(5.5);
    attempts.push_back(LogCount("QZ >> Admob: AppOpen Ad:ShowCall"));
  }
  // With an interval of 2, the second and fourth closes each add one attempt.
  EXPECT_EQ(attempts, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(m.currentOccurrance, 5);
}

}  // namespace
