/*
 * Tests the helper through which the game asks for interstitials by placement index. It checks the
 * index, puts up a panel whose image fills over two seconds, and runs the callback half way. The
 * manager and the helper sit on one object, and the last test leaves the manager out. The panel
 * can run on game time or on real time, which matters when the game is paused.
 */
#include "tests/monetization/ads_fixture.h"

namespace {

class AdsHelperTest : public AdsTest {};

TEST_F(AdsHelperTest, PlacementPacingChecksTheLimitBeforeTheRange) {
  struct Case {
    int index;
    long long count;
    const char* log;
  };
  // Index 5 with count 6 is under the limit and fails the range; index 7 fails both, and the limit
  // is reported. Index -1 is under the limit too, so only the range check stops it.
  const Case cases[] = {
      {4, 4, "Interstitial limit reached"},  // the built-in count
      {7, 6, "Interstitial limit reached"},  // beyond both: the limit is reported
      {5, 6, "Invalid interstitial index"},
      {-1, 4, "Invalid interstitial index"},
  };
  KVT_AdIDs::UseAppOpenOnSplash = false;
  StartedService();
  for (const Case& c : cases) {
    ClearLog();
    KVT_AdIDs::IntersitialCount = c.count;
    AdsHelper::instance->ShowInterstitialByIndex(c.index);
    // Longer than the two-second panel, so an ad that slipped through would have been logged by
    // now.
    StepSeconds(2.5);
    EXPECT_TRUE(LogContains(c.log)) << c.index << " with count " << c.count;
    EXPECT_FALSE(LogContains("Inters AppLovin Show Call")) << c.index;
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(AdsHelperTest, PlacementFlagsChooseTheNetworkAsTheyWereAtCreation) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  KVT_AdIDs::isFifthIntersitialMax = false;
  StartedService();
  StepSeconds(2);
  KVT_AdIDs::isFirstIntersitialMax = false;  // too late for the helper that exists
  // Unlike the network flags, the count is read at the time of the call: raising it to 5 lets
  // index 4 through below.
  KVT_AdIDs::IntersitialCount = 5;
  AdsHelper::instance->ShowInterstitialByIndex(0);
  StepSeconds(2.5);
  EXPECT_TRUE(LogContains("Inters AppLovin Will Display"));
  EXPECT_FALSE(LogContains("QZ >> Admob:iad:ShowCall"));
  // Gives the first ad time to close before the next placement is asked for.
  StepSeconds(3);
  ClearLog();
  AdsHelper::instance->ShowInterstitialByIndex(4);
  StepSeconds(2.5);
  EXPECT_TRUE(LogContains("QZ >> Admob:iad:ShowCall"));
  EXPECT_TRUE(LogContains("QZ >> Admob:iad:WillDisplay"));
}

TEST_F(AdsHelperTest, PanelDelayRunsTheCallbackHalfWayOnGameTime) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  StartedService();
  int calls = 0;
  double calledAt = -1;
  double start = rt().time();
  // Any value but zero will do: the check right after the call shows that the fill starts again.
  fill->fillAmount = 0.7f;
  AdsHelper::instance->RunWithPanelDelay(
      [&] {
        ++calls;
        calledAt = rt().time() - start;
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f);
      },
      false);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_LT(fill->fillAmount, 0.05f);
  StepSeconds(1.9);
  EXPECT_TRUE(panel->activeSelf());
  // 1.9 s of the 2 s gives a fill of 0.95.
  EXPECT_NEAR(fill->fillAmount, 0.95f, 0.02f);
  StepSeconds(0.2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(calledAt, 1.0, 0.05);
}

TEST_F(AdsHelperTest, PanelDelayAtTimeScaleZero) {
  KVT_AdIDs::UseAppOpenOnSplash = false;
  StartedService();
  int gameCalls = 0, realCalls = 0;
  double realAt = -1;
  double start = rt().realtimeSinceStartup();
  rt().SetTimeScale(0);
  AdsHelper::instance->RunWithPanelDelay([&] { ++gameCalls; }, false);
  StepSeconds(5);
  EXPECT_EQ(gameCalls, 0);  // game time does not move: the panel stays up
  EXPECT_TRUE(panel->activeSelf());
  // At time scale zero the first run would never end, and it shares the panel with the next one,
  // so it is stopped and its panel hidden by hand.
  AdsHelper::instance->StopAllCoroutines();
  panel->SetActive(false);

  start = rt().realtimeSinceStartup();
  AdsHelper::instance->RunWithPanelDelay(
      [&] {
        ++realCalls;
        realAt = rt().realtimeSinceStartup() - start;
      },
      true);
  StepSeconds(1.9);
  // With true as the last argument the delay counts real time and finishes although the time scale
  // is still zero.
  EXPECT_EQ(realCalls, 1);
  EXPECT_NEAR(realAt, 1.0, 0.05);
  EXPECT_TRUE(panel->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AdsHelperTest, NoServiceNoPanelAndNoCallback) {
  GameObject& go = MakeObject("HelperOnly");
  auto& helper = go.AddComponent<AdsHelper>();
  bool ran = false;
  helper.RunWithPanelDelay([&] { ran = true; }, false);
  helper.ShowInterstitialByIndex(0);
  StepSeconds(3);
  // Without a service the callback is dropped, not run at once, so a caller cannot count on it.
  EXPECT_FALSE(ran);
  EXPECT_FALSE(LogContains("Interstitial limit reached"));
}

}  // namespace
