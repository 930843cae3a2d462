/*
 * Covers the ad service as a whole: starting both networks, interstitials and rewarded ads,
 * retries after failed loads, returning from the background, and revenue reports. A test typically
 * steers the simulation through fill, latency, user action or reachability, calls the manager,
 * steps time, and reads the log, telemetry and request counts. Ads_Manager::instance,
 * NotifyReward, OppenApp_Not_Shown and the KVT_AdIDs values are static, so they are shared beyond
 * any one object. App-open ads are off throughout, which leaves the screen to the other formats.
 */
#include <cmath>

#include "platform/audio/audio.h"
#include "tests/monetization/ads_fixture.h"

namespace {

class AdsServiceTest : public AdsTest {
 protected:
  void SetUp() override {
    // App-open ads would join the queue of full-screen ads; these tests look at the others.
    KVT_AdIDs::ifUseAppOpen = false;
  }
  void Offline() { rt().SetReachability(NetworkReachability::NotReachable); }
  void Online() { rt().SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); }
};

TEST_F(AdsServiceTest, StartUpInitializesBothNetworksAndLoads) {
  Ads_Manager& m = StartedService();
  EXPECT_EQ(Ads_Manager::instance.get().get(), &m);
  EXPECT_EQ(Ads_Manager::adsStatus, AdType::Ads);
  EXPECT_TRUE(rt().IsPersistent(m.gameObject()));
  EXPECT_TRUE(sim().HasUserConsent());
  EXPECT_TRUE(sim().HasSdkKey());
  // The value is random, so only its range can be checked.
  EXPECT_GE(m.randomPercentage, 1);
  EXPECT_LE(m.randomPercentage, 99);
  for (const char* line : {"Initial Max AppLovin", "QZ >> Admob:LoadAllAds",
                           "QZ >> Admob:InitializeAdmob", "InitSuccess", "Initial Inters AppLovin",
                           "Initial Reward AppLovin", "QZ >> Admob:Initialized",
                           "QZ >> Matched MobileAds", "QZ >> Admob: inter ad :LoadRequest"}) {
    EXPECT_TRUE(LogContains(line)) << line;
  }
  // The account key must not turn up in any log line, whatever start-up writes.
  for (auto& l : LogLines()) EXPECT_EQ(l.text.find("secret-sdk-key"), std::string::npos);
  StepSeconds(3.5);
  EXPECT_EQ(telemetry().Count("first_app_open_called_times_3_dw"), 1);
  EXPECT_TRUE(m.IsRewardedAdReady());
  EXPECT_TRUE(m.IsInterstitialAdReady());
}

TEST_F(AdsServiceTest, SecondCopyDestroysItself) {
  Ads_Manager& first = StartedService();
  GameObject& second = MakeObject("AdsManager2");
  Ref<GameObject> copy(&second);
  second.AddComponent<Ads_Manager>();
  second.AddComponent<AdsHelper>();
  // The copy is destroyed within two frames, so the checks go through the Ref and not through the
  // object's plain reference.
  StepFrames(2);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Ads_Manager::instance.get().get(), &first);
  ASSERT_TRUE(AdsHelper::instance);
  // The copy carried a helper too; the registered one must still be the helper on the first
  // object.
  EXPECT_EQ(&AdsHelper::instance->gameObject(), &first.gameObject());
  EXPECT_EQ(LogCount("Initial Max AppLovin"), 1);
}

TEST_F(AdsServiceTest, RewardCallbackRunsOnlyOnTheRewardOfItsOwnAd) {
  Ads_Manager& m = CreateService();
  // Start runs on the next frame, so switching the fill off here still catches the first load.
  sim().SetFill(AdNetwork::Max, AdFormat::Rewarded, false);
  StepSeconds(1.0);
  int first = 0, second = 0, third = 0;
  // Both requests find no ad. Their callbacks must be forgotten, or the next ad would pay out for
  // them.
  m.ShowRewardedVideo([&] { ++first; });
  m.ShowRewardedVideo([&] { ++second; });
  EXPECT_EQ(LogCount("Reward AppLovin Not Loaded"), 2);
  sim().SetFill(AdNetwork::Max, AdFormat::Rewarded, true);
  // Outlasts the longest back-off of 64 s, so a retry is certain to have happened.
  StepSeconds(70);  // the back-off retry finds an ad
  ASSERT_TRUE(m.IsRewardedAdReady());
  m.ShowRewardedVideo([&] { ++third; });
  sim().SetFill(AdNetwork::Max, AdFormat::Rewarded, false);  // the reload after it fails
  StepSeconds(6);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 1);
  EXPECT_TRUE(LogContains("Rewarded ad received reward"));
  EXPECT_EQ(telemetry().Count("rewarded_video_completed_dw"), 1);
  EXPECT_EQ(telemetry().Count("rewarded_video_shown_dw"), 1);
  // Kept after it ran; a request that finds no ad leaves it as it was.
  EXPECT_TRUE(Ads_Manager::NotifyReward.get());
  ASSERT_FALSE(m.IsRewardedAdReady());
  // Adding 100 makes a wrongly stored callback easy to tell from the first one, which adds 1.
  m.ShowRewardedVideo([&] { first += 100; });
  StepSeconds(6);
  ASSERT_TRUE(Ads_Manager::NotifyReward.get());
  // Calling the stored callback by hand shows whose it is: the third counter goes to 2 and the
  // first stays at 0.
  Ads_Manager::NotifyReward.get()();
  EXPECT_EQ(third, 2);
  EXPECT_EQ(first, 0);
}

TEST_F(AdsServiceTest, RewardNotGrantedWhenClosedEarlyOrOffline) {
  Ads_Manager& m = StartedService();
  StepSeconds(1);
  int rewards = 0;
  sim().SetNextUserAction(SimUserAction::Close);
  // Time and sound are stopped before the ad, to show that closing it restores both even when no
  // reward is given.
  rt().SetTimeScale(0);  // a pause dialog under the ad
  AudioListener::SetPause(true);
  m.ShowRewardedVideo([&] { ++rewards; });
  StepSeconds(6);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(LogContains("Rewarded ad dismissed"));
  EXPECT_FLOAT_EQ(rt().timeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  // Closing the ad sets the flag that makes the next return from the background skip its app-open
  // ad.
  EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);

  StepSeconds(2);  // reloaded after the close
  Offline();
  ClearLog();
  // Taken after the reload, so the comparison below shows that an offline request neither shows
  // the loaded ad nor asks for another.
  int loads = sim().LoadRequests(AdNetwork::Max, AdFormat::Rewarded);
  m.ShowRewardedVideo([&] { ++rewards; });
  StepSeconds(6);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(LogContains("Reward AppLovin Show Call"));
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Max, AdFormat::Rewarded), loads);
}

TEST_F(AdsServiceTest, NotReadyRewardedAsksForALoadOnlyWhenOnline) {
  Ads_Manager& m = CreateService();
  sim().SetFill(AdNetwork::Max, AdFormat::Rewarded, false);
  StepSeconds(1.2);
  int loads = sim().LoadRequests(AdNetwork::Max, AdFormat::Rewarded);
  m.ShowRewardedVideo([] {});
  // Compared without stepping time, so the extra request comes from the call itself and not from a
  // back-off retry.
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Max, AdFormat::Rewarded), loads + 1);
}

TEST_F(AdsServiceTest, HackTurnsOffOnlyTheAdmobInterstitial) {
  Ads_Manager& m = StartedService();
  StepSeconds(2);
  // The stored setting blocks the AdMob interstitial only; the MAX one below still shows.
  Prefs::SetInt("Hack", 1);
  ClearLog();
  m.ShowAdmobInterstitial();
  EXPECT_FALSE(LogContains("QZ >> Admob:iad:ShowCall"));
  EXPECT_TRUE(m.IsInterstitialAdReady());
  m.ShowInterstitial();
  EXPECT_TRUE(LogContains("Inters AppLovin Will Display"));
  StepSeconds(0.1);
  ASSERT_TRUE(sim().CurrentAd());
  // The log tells what the service meant to do; the simulation tells which network's ad is really
  // up.
  EXPECT_EQ(sim().CurrentAd()->network, AdNetwork::Max);
}

TEST_F(AdsServiceTest, MaxNoFillFallsBackToTheAdmobInterstitial) {
  Ads_Manager& m = CreateService();
  sim().SetFill(AdNetwork::Max, AdFormat::Interstitial, false);
  // Time for AdMob's own interstitial to load, as the fallback needs one ready.
  StepSeconds(3);
  ClearLog();
  m.ShowInterstitial();
  // Only the presence of these lines is checked, not their order.
  for (const char* line :
       {"Inters AppLovin Show Call", "QZ >> Admob:iad:ShowCall", "QZ >> Admob:iad:WillDisplay",
        "Inters AppLovin Not Loaded", "Load Inters AppLovin"}) {
    EXPECT_TRUE(LogContains(line)) << line;
  }
  EXPECT_EQ(telemetry().Count("interstitial_shown_admob_dw"), 1);
  StepSeconds(0.1);
  ASSERT_TRUE(sim().CurrentAd());
  EXPECT_EQ(sim().CurrentAd()->network, AdNetwork::Admob);
  // Set while the ad is up, so the check after the close can tell whether it touched the time
  // scale. A MAX close would have set it to 1.
  rt().SetTimeScale(0);
  StepSeconds(2.5);
  EXPECT_TRUE(LogContains("QZ >> Admob: Interstitial Ad closed."));
  EXPECT_FLOAT_EQ(rt().timeScale(), 0.0f);  // AdMob closes leave the time scale alone
  EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
  EXPECT_EQ(LogCount("QZ >> Admob:Interstitial Ad Destroyed."), 1);  // replaced by a new load
}

TEST_F(AdsServiceTest, MaxLoadFailuresBackOffAndResetOnSuccess) {
  AdSimConfig c = sim().config();
  // A fixed latency makes each gap predictable: a failed answer takes 0.5 s, then comes the
  // back-off.
  c.network(AdNetwork::Max).format(AdFormat::Interstitial).latency_seconds = 0.5;
  sim().SetConfig(c);
  Ads_Manager& m = CreateService();
  sim().SetFill(AdNetwork::Max, AdFormat::Interstitial, false);
  // MAX starts at 0.5 s and asks for the first interstitial.
  while (sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial) == 0) StepFrames(1);
  std::vector<double> gaps;
  double last = rt().time();
  // Each gap runs from one request to the next, so the first is 0.5 + 2 = 2.5 s. The wait doubles
  // per failure up to 64 s, which makes both the sixth and the seventh gap 64.5 s.
  for (int i = 0; i < 7; ++i) {
    int before = sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial);
    while (sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial) == before) StepFrames(1);
    gaps.push_back(rt().time() - last);
    last = rt().time();
  }
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(gaps[i], expected[i] + 0.5, 0.05) << "failure " << i + 1;
  // The eighth request is already out but not answered, so seven failures are counted.
  EXPECT_EQ(m.interstitialRetryAttempt, 7);
  EXPECT_TRUE(LogContains("Interstitial failed to load with error code: NoFill"));

  sim().SetFill(AdNetwork::Max, AdFormat::Interstitial, true);
  // Seventy seconds cover the pending answer, the 64 s wait and the answer to the retry: 0.5 + 64
  // + 0.5 = 65 s.
  StepSeconds(70);  // the request already asked failed once more; its retry succeeds
  EXPECT_EQ(m.interstitialRetryAttempt, 0);
  sim().SetFill(AdNetwork::Max, AdFormat::Interstitial, false);
  m.ShowInterstitial();  // shows the loaded one; the close asks again and fails
  StepSeconds(2.6);
  EXPECT_EQ(m.interstitialRetryAttempt, 1);
  int before = sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial);
  // After the success the back-off starts again at 2 s: no new request yet after 1.7 s, one after
  // 2.1 s.
  StepSeconds(1.7);
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial), before);
  StepSeconds(0.4);
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Max, AdFormat::Interstitial), before + 1);
}

TEST_F(AdsServiceTest, MaxCloseAndRewardedLoadFailureRestoreTimeAndAudio) {
  Ads_Manager& m = StartedService();
  StepSeconds(1);
  rt().SetTimeScale(0);
  m.ShowInterstitial();
  StepSeconds(2.5);
  EXPECT_TRUE(LogContains("Interstitial dismissed"));
  // Closing a MAX ad sets the time scale to 1, whatever it was before the ad.
  EXPECT_FLOAT_EQ(rt().timeScale(), 1.0f);
  EXPECT_EQ(telemetry().Count("interstitial_shown_max_dw"), 1);
  EXPECT_EQ(m.currentOccurrance, 2);

  // Switched off while an ad is already loaded, so that one can still be shown and only its reload
  // fails.
  sim().SetFill(AdNetwork::Max, AdFormat::Rewarded, false);
  m.ShowRewardedVideo([] {});
  StepSeconds(6);  // the shown one closes, the reload fails
  rt().SetTimeScale(0);
  StepSeconds(3);  // the retry 2 s later fails again
  EXPECT_TRUE(LogContains("Rewarded ad failed to load with error code: NoFill"));
  EXPECT_FLOAT_EQ(rt().timeScale(), 0.0f) << "the back-off waits in game time";

  // A failed load under a pause dialog brings the game and its sound back.
  AudioListener::SetPause(true);
  // Asking directly does not wait for the back-off, which stands still at time scale zero. The
  // answer still arrives, and its failure sets time and sound going again.
  m.LoadRewardedVideo();
  StepSeconds(2);
  EXPECT_FLOAT_EQ(rt().timeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AdsServiceTest, AdapterConsentMatchesMobileAdsOnce) {
  AdSimConfig c = sim().config();
  // Neither adapter is MobileAds, so AdMob does not count as initialized and no interstitial is
  // requested until the name is passed in by hand below.
  c.admob_adapters = {{"com.google.ads.mediation.unity.UnityAdapter", true, "Ready"},
                      {"com.vungle.Adapter", false, "Timeout"}};
  sim().SetConfig(c);
  Ads_Manager& m = StartedService();
  EXPECT_TRUE(LogContains("QZ >> Adapter: Timeout not ready.Name=com.vungle.Adapter"));
  EXPECT_TRUE(LogContains("QZ >> AdapterClassname = com.google.ads.mediation.unity.UnityAdapter"));
  EXPECT_FALSE(m.isAdmobInitialized);
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Interstitial), 0);

  m.MediationAdapterConsent("com.google.android.gms.ads.MobileAds");
  EXPECT_TRUE(m.isAdmobInitialized);
  EXPECT_TRUE(m.isAdmobBannerInitialized);
  EXPECT_TRUE(LogContains("QZ >> Admob:BannerLoading2"));
  // The first match marks AdMob as initialized and requests the interstitial within the same call.
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Interstitial), 1);
  m.MediationAdapterConsent("com.google.android.gms.ads.MobileAds");
  // Leaves time for a second request to show up if the repeated match had caused one; the match is
  // logged twice but loads once.
  StepSeconds(2);
  EXPECT_EQ(sim().LoadRequests(AdNetwork::Admob, AdFormat::Interstitial), 1);
  EXPECT_EQ(LogCount("QZ >> Matched MobileAds"), 2);
}

TEST_F(AdsServiceTest, ReturnFromBackgroundRestoresAPausedScreen) {
  StartedService();
  rt().SetTimeScale(0);
  AudioListener::SetPause(true);
  rt().SetPaused(true);
  EXPECT_FLOAT_EQ(rt().timeScale(), 0.0f);  // leaving: nothing while showAppOpenBeforeInter
  rt().SetPaused(false);
  EXPECT_FLOAT_EQ(rt().timeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  KVT_AdIDs::showAppOpenBeforeInter = true;
  // Stopped again because the return above set it to 1. With the flag on, leaving already restores
  // it, so the check comes before any return.
  rt().SetTimeScale(0);
  rt().SetPaused(true);
  EXPECT_FLOAT_EQ(rt().timeScale(), 1.0f);
}

TEST_F(AdsServiceTest, RevenueReportsUseTheMultiplier) {
  AdSimConfig c = sim().config();
  // With the multiplier of 1.5 below, 0.002 is reported as 0.003.
  c.network(AdNetwork::Max).format(AdFormat::Interstitial).revenue = 0.002;
  c.network(AdNetwork::Admob).format(AdFormat::Interstitial).revenue = 0.0025;
  sim().SetConfig(c);
  KVT_AdIDs::revenue_multiplier = std::string("1.5");
  KVT_AdIDs::IfUseSmallBanner = false;  // only the interstitials pay here
  Ads_Manager& m = StartedService();
  StepSeconds(1.5);
  m.ShowInterstitial();
  // The revenue report comes after the show, so it needs a short step.
  StepSeconds(0.1);
  ASSERT_EQ(telemetry().revenues.size(), 1u);
  EXPECT_NEAR(telemetry().revenues[0].revenue, 0.003, 1e-12);
  EXPECT_EQ(telemetry().revenues[0].mediationNetwork, AdMediationNetwork::ApplovinMax);
  ASSERT_EQ(telemetry().Count("ad_impression"), 1);
  EXPECT_EQ(telemetry().Count("Max:max-inter"), 1);
  // Starts at the first event only to have a valid pointer; the count checked above makes sure
  // that the loop finds the one impression.
  const auto* imp = &telemetry().events[0];
  for (auto& e : telemetry().events)
    if (e.name == "ad_impression") imp = &e;
  // Stops here on a different size, since the lines below index all six parameters, whose order is
  // also fixed.
  ASSERT_EQ(imp->params.size(), 6u);
  const char* names[] = {"ad_platform", "ad_source", "ad_unit_name",
                         "ad_format",   "value",     "currency"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(imp->params[i].name, names[i]);
  EXPECT_NEAR(std::get<double>(imp->params[4].value), 0.003, 1e-12);
  EXPECT_EQ(std::get<std::string>(imp->params[0].value), "AppLovin");

  // AdMob: micro-units, a multiplier that does not parse counts as 1, no duplicate impression.
  StepSeconds(2.5);
  KVT_AdIDs::revenue_multiplier = std::string("abc");
  // AdMob reports in millionths: 2500 / 1,000,000 = 0.0025, left unchanged by the multiplier that
  // counts as 1.
  m.ShowAdmobInterstitial();
  StepSeconds(0.1);
  ASSERT_EQ(telemetry().revenues.size(), 2u);
  EXPECT_NEAR(telemetry().revenues[1].revenue, 0.0025, 1e-12);
  EXPECT_EQ(telemetry().revenues[1].mediationNetwork, AdMediationNetwork::GoogleAdMob);
  EXPECT_EQ(telemetry().revenues[1].currency, "USD");
  // Still the one from the MAX ad: the AdMob ad adds a revenue record but no impression event.
  EXPECT_EQ(telemetry().Count("ad_impression"), 1);
  EXPECT_TRUE(LogContains("Interstitial ad received a paid event. (currency: USD, value: 2500"));
}

}  // namespace
