/*
 * Drives the simulated ad networks with a hand-moved clock and compares the events they deliver,
 * in order, with expected strings. A request made by a test is answered once `now` has passed its
 * delay and Tick runs; the answer then waits in the dispatcher until Drain calls the handlers on
 * the test's own thread. Record turns the MAX events into entries of `log`, while the AdMob tests
 * set callbacks on the ad or view object and collect into a local list. The configuration tests
 * reuse the same fixture to load JSON files written on the spot.
 */
#include "platform/sdk/ads/ad_network_simulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A virtual clock, the frame loop's dispatcher and one simulation, stepped like frames.
class AdSimTest : public ::testing::Test {
 protected:
  // The clock lambda reads `now` through this, so time stands still for the simulation until a
  // test moves it. The fixed seed keeps random outcomes the same from run to run.
  AdSimTest()
      : sim(
            dispatcher, [this] { return now; }, 7) {}

  // Runs whole frames until the time is reached, so it can overshoot by part of one: from 0,
  // Step(0.9) takes 29 frames and ends at 0.90625. The default dt is a power of two, which keeps
  // the sums exact, and the 1e-9 margin stops a rounding remainder in the end time from adding a
  // frame.
  void Step(double seconds, double dt = 1.0 / 32) {
    double end = now + seconds;
    while (now < end - 1e-9) {
      now += dt;
      // Tick comes before Drain so that what a tick produces is delivered within the same frame.
      sim.Tick();
      dispatcher.Drain();
    }
  }

  // Records MAX events of one format as "event:unit" strings.
  void Record(AdFormat format) {
    auto& e = sim.max().Events(format);
    e.loaded.Add(this, [this](const std::string& u, const MaxAdInfo&) { Note("loaded:" + u); });
    e.loadFailed.Add(this, [this](const std::string& u, const MaxErrorInfo& err) {
      Note("failed:" + u + ":" + err.code);
    });
    // A show that succeeds and one that fails use different events, so a test can tell them apart
    // by the log alone.
    e.displayed.Add(this,
                    [this](const std::string& u, const MaxAdInfo&) { Note("displayed:" + u); });
    e.displayFailed.Add(this,
                        [this](const std::string& u, const MaxErrorInfo& err, const MaxAdInfo&) {
                          Note("displayFailed:" + u + ":" + err.code);
                        });
    e.clicked.Add(this, [this](const std::string& u, const MaxAdInfo&) { Note("clicked:" + u); });
    e.hidden.Add(this, [this](const std::string& u, const MaxAdInfo&) { Note("hidden:" + u); });
    e.revenuePaid.Add(this, [this](const std::string& u, const MaxAdInfo& info) {
      Note("revenue:" + u);
      last_info = info;
    });
    e.receivedReward.Add(this, [this](const std::string& u, const MaxReward&, const MaxAdInfo&) {
      Note("reward:" + u);
    });
  }
  void Note(const std::string& what) {
    // The simulation has a worker thread of its own, so this check proves that handlers are
    // reached through the dispatcher and that `log` needs no lock.
    EXPECT_TRUE(dispatcher.OnMainThread()) << what;
    log.push_back(what);
  }

  double now = 0;
  // Declared ahead of `sim`, which takes it in its constructor, and therefore destroyed after it.
  MainThreadDispatcher dispatcher;
  AdNetworkSimulation sim;
  std::vector<std::string> log;
  // Overwritten by each revenue event; it holds the latest one only.
  MaxAdInfo last_info;
};

using Log = std::vector<std::string>;

TEST_F(AdSimTest, LoadAnswersAfterItsLatencyThroughTheDispatcher) {
  Record(AdFormat::Interstitial);
  sim.max().LoadInterstitial("inter");
  EXPECT_FALSE(sim.max().IsInterstitialReady("inter"));
  Step(0.9);
  EXPECT_TRUE(log.empty());
  // Produced on the worker at the tick, delivered only when the frame loop drains.
  now = 1.0;
  // A bare Tick instead of Step, to look at the moment between producing the event and delivering
  // it.
  sim.Tick();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(dispatcher.pending(), 1u);
  // Readiness changes at the tick, before the loaded handler has run.
  EXPECT_TRUE(sim.max().IsInterstitialReady("inter"));
  dispatcher.Drain();
  EXPECT_EQ(log, Log{"loaded:inter"});
  EXPECT_NE(sim.WorkerThreadId(), std::this_thread::get_id());
}

TEST_F(AdSimTest, ForcedNoFillAndOfflineReportTheirErrorNames) {
  Record(AdFormat::Interstitial);
  sim.SetFill(AdNetwork::Max, AdFormat::Interstitial, false);
  sim.max().LoadInterstitial("a");
  Step(1.1);
  bool online = false;
  // Fill is forced back on before going offline, so the second failure can only come from
  // reachability, which wins over a forced fill.
  sim.SetFill(AdNetwork::Max, AdFormat::Interstitial, true);
  sim.SetReachability([&] { return online; });
  sim.max().LoadInterstitial("a");
  Step(1.1);
  online = true;
  sim.max().LoadInterstitial("a");
  Step(1.1);
  EXPECT_EQ(log, (Log{"failed:a:NoFill", "failed:a:NoNetwork", "loaded:a"}));
  // The overload taking names returns a message, empty on success. Comparing find with 0 requires
  // the message to start with the given words.
  EXPECT_EQ(sim.SetFill("max", "banners", true).find("unknown ad format"), 0u);
  EXPECT_EQ(sim.SetFill("adcolony", "banner", true).find("unknown ad network"), 0u);
  EXPECT_EQ(sim.SetFill("admob", "appopen", false), "");
}

TEST_F(AdSimTest, SameSeedSameOutcomes) {
  auto run = [](uint64_t seed) {
    MainThreadDispatcher d;
    double t = 0;
    AdNetworkSimulation s(
        d, [&] { return t; }, seed);
    // The config is edited as a copy and takes effect through SetConfig.
    AdSimConfig c = s.config();
    c.network(AdNetwork::Max).format(AdFormat::Interstitial).fill_rate = 0.5;
    c.network(AdNetwork::Max).format(AdFormat::Interstitial).errors = {"NoFill", "NetworkTimeout"};
    s.SetConfig(c);
    std::string out;
    s.max().Events(AdFormat::Interstitial).loaded.Add(&out, [&](auto&, auto&) { out += "L"; });
    s.max().Events(AdFormat::Interstitial).loadFailed.Add(&out, [&](auto&, const MaxErrorInfo& e) {
      // One letter for each outcome: L loaded, N no fill, T the other configured error. Two runs
      // can then be compared as plain strings.
      out += e.code == "NoFill" ? "N" : "T";
    });
    for (int i = 0; i < 40; ++i) {
      s.max().LoadInterstitial("u");
      // Two seconds is longer than the load delay, so one Tick answers the request before the next
      // is made and 40 loads give 40 letters.
      t += 2;
      s.Tick();
      d.Drain();
    }
    return out;
  };
  std::string a = run(42);
  EXPECT_EQ(a, run(42));
  EXPECT_NE(a, run(43));
  // Guards against a run in which every load ends alike, where equal strings would prove little
  // about the random draws.
  EXPECT_NE(a.find('L'), std::string::npos);
  EXPECT_NE(a.find('N'), std::string::npos);
}

struct RewardedCase {
  SimUserAction action;
  // Seconds from the show until the ad leaves the screen.
  double closesAfter;
  Log events;
};

TEST_F(AdSimTest, SimulatedUserDecidesHowARewardedAdEnds) {
  // Only a completed view earns the reward. A click keeps the ad up for the full 5 s yet gives
  // none, and a close ends it halfway, at 2.5 s.
  const RewardedCase cases[] = {
      {SimUserAction::Complete, 5.0, {"displayed:r", "revenue:r", "reward:r", "hidden:r"}},
      {SimUserAction::Close, 2.5, {"displayed:r", "revenue:r", "hidden:r"}},
      {SimUserAction::Click, 5.0, {"displayed:r", "revenue:r", "clicked:r", "hidden:r"}},
  };
  Record(AdFormat::Rewarded);
  for (auto& c : cases) {
    log.clear();
    sim.max().LoadRewardedAd("r");
    Step(2);
    ASSERT_TRUE(sim.max().IsRewardedAdReady("r"));
    // Drops the loaded event, so the expected list starts at the show.
    log.clear();
    sim.SetNextUserAction(c.action);
    sim.max().ShowRewardedAd("r");
    // Showing uses up the loaded ad at once, before any tick, which is why each case loads again.
    EXPECT_FALSE(sim.max().IsRewardedAdReady("r"));
    Step(0.1);
    ASSERT_TRUE(sim.CurrentAd());
    EXPECT_EQ(sim.CurrentAd()->action, c.action);
    // Brackets the closing time. For 2.5 s, the whole frames put this check 2.4375 s after the
    // show, with the ad still up, and the next one at 2.65625 s, with it gone.
    Step(c.closesAfter - 0.2);
    EXPECT_TRUE(sim.CurrentAd()) << SimUserActionName(c.action);
    Step(0.2);
    EXPECT_FALSE(sim.CurrentAd()) << SimUserActionName(c.action);
    EXPECT_EQ(log, c.events) << SimUserActionName(c.action);
  }
  EXPECT_DOUBLE_EQ(last_info.revenue,
                   sim.config().network(AdNetwork::Max).format(AdFormat::Rewarded).revenue);
  EXPECT_EQ(last_info.adFormat, "REWARDED");
}

TEST_F(AdSimTest, NextUserActionAppliesOnceAndUserCloseDecidesTheReward) {
  Record(AdFormat::Rewarded);
  auto show = [&] {
    sim.max().LoadRewardedAd("r");
    Step(2);
    log.clear();
    sim.max().ShowRewardedAd("r");
    Step(0.1);
  };
  // Set before the load, and still in force when the ad is shown.
  sim.SetNextUserAction(SimUserAction::Close);
  show();
  Step(5);
  EXPECT_EQ(log, (Log{"displayed:r", "revenue:r", "hidden:r"}));
  // The configured user (complete) is back; a window closes it early: no reward.
  show();
  EXPECT_EQ(sim.CurrentAd()->action, SimUserAction::Complete);
  Step(1);
  // Of 5 s, Step(0.1) used 0.125 and the next step 1, leaving about 3.875, within the tolerance.
  EXPECT_NEAR(sim.CurrentAd()->remaining, 3.9, 0.05);
  sim.UserClose();
  Step(0.1);
  EXPECT_EQ(log, (Log{"displayed:r", "revenue:r", "hidden:r"}));
  Step(5);
  EXPECT_EQ(log.size(), 3u);  // the pending end of the closed ad does nothing
}

TEST_F(AdSimTest, ShowingAnUnreadyAdFailsToDisplay) {
  Record(AdFormat::Interstitial);
  // Nothing was loaded; the refusal arrives as an event, like other results.
  sim.max().ShowInterstitial("x");
  Step(0.1);
  EXPECT_EQ(log, Log{"displayFailed:x:AdNotReady"});
}

TEST_F(AdSimTest, FullScreenAdsWaitForTheOneOnScreen) {
  Record(AdFormat::Interstitial);
  sim.max().LoadInterstitial("a");
  sim.max().LoadInterstitial("b");
  Step(1.1);
  log.clear();
  sim.max().ShowInterstitial("a");
  sim.max().ShowInterstitial("b");
  Step(0.1);
  EXPECT_EQ(sim.CurrentAd()->unit, "a");
  EXPECT_EQ(sim.WaitingFullScreenAds(), 1u);
  // By now the first ad has ended and the second has taken its place without another show call.
  // The log below confirms that hidden:a comes before displayed:b.
  Step(2.0);
  EXPECT_EQ(sim.CurrentAd()->unit, "b");
  Step(2.0);
  EXPECT_EQ(log,
            (Log{"displayed:a", "revenue:a", "hidden:a", "displayed:b", "revenue:b", "hidden:b"}));
}

TEST_F(AdSimTest, BannerViewsLoadPayWhenVisibleAndRefresh) {
  Record(AdFormat::Banner);
  // Creating the banner also loads it, but while it is hidden no revenue is reported.
  sim.max().CreateBanner("b1", MaxViewPosition::TopRight, false);
  Step(1);
  EXPECT_EQ(log, Log{"loaded:b1"});
  sim.max().ShowBanner("b1");
  Step(0.1);
  sim.max().HideBanner("b1");
  sim.max().ShowBanner("b1");
  Step(0.1);
  EXPECT_EQ(log, (Log{"loaded:b1", "revenue:b1"}));  // one impression per creative
  auto views = sim.Views();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].position, "top_right");
  EXPECT_TRUE(views[0].visible);
  // A refresh that fails is reported, and the network tries again by itself.
  sim.SetFill(AdNetwork::Max, AdFormat::Banner, false);
  Step(31);  // the refresh is asked at 31 s and answers a second later
  sim.SetFill(AdNetwork::Max, AdFormat::Banner, true);
  // The view is still visible, so the creative from the next refresh pays as soon as it loads,
  // with no new ShowBanner.
  Step(31);
  EXPECT_EQ(log, (Log{"loaded:b1", "revenue:b1", "failed:b1:NoFill", "loaded:b1", "revenue:b1"}));
  sim.max().DestroyBanner("b1");
  // Long enough for another refresh, so an unchanged log shows that destroying the banner stopped
  // them.
  Step(60);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_TRUE(sim.Views().empty());
}

TEST_F(AdSimTest, AdmobInitializationAndInterstitial) {
  AdmobAdapterStatusMap adapters;
  sim.admob().Initialize([&](const AdmobAdapterStatusMap& m) { adapters = m; });
  Step(1);
  ASSERT_EQ(adapters.count("com.google.android.gms.ads.MobileAds"), 1u);
  EXPECT_TRUE(adapters["com.google.android.gms.ads.MobileAds"].ready);

  std::shared_ptr<AdmobFullScreenAd> ad;
  sim.admob().LoadInterstitial(
      "ai", {}, [&](std::shared_ptr<AdmobFullScreenAd> a, std::optional<AdmobError> e) {
        EXPECT_FALSE(e);
        // Keeps the ad alive after the callback returns.
        ad = a;
      });
  Step(1.5);
  ASSERT_TRUE(ad);
  ASSERT_TRUE(ad->CanShowAd());
  EXPECT_EQ(ad->GetResponseInfo().loadedAdapter->adSourceName, "AdMob Network");
  Log events;
  // Handlers are attached after loading but before Show, so the opened event cannot be missed.
  ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
  ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
  ad->OnAdPaid = [&](const AdmobAdValue& v) {
    events.push_back("paid:" + std::to_string(v.valueMicros) + v.currencyCode);
  };
  ad->OnAdClicked = [&] { events.push_back("clicked"); };
  ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
  sim.SetNextUserAction(SimUserAction::Click);
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  Step(2.1);
  // The value is in millionths of the currency: 3200 is 0.0032 USD.
  EXPECT_EQ(events, (Log{"opened", "impression", "paid:3200USD", "clicked", "closed"}));

  std::optional<AdmobError> error;
  sim.SetFill(AdNetwork::Admob, AdFormat::AppOpen, false);
  sim.admob().LoadAppOpen("ao", {}, [&](auto a, auto e) {
    // A failed load passes a null ad together with the error; a successful one passes the ad and
    // no error.
    EXPECT_FALSE(a);
    error = e;
  });
  Step(1.5);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetMessage(), "No fill.");
}

TEST_F(AdSimTest, AdmobBannerViewStartsHiddenAndPaysOnceShown) {
  auto view = sim.admob().CreateBannerView("ab", AdmobAdSize::Banner(), AdmobAdPosition::TopRight);
  Log events;
  view->OnBannerAdLoaded = [&] { events.push_back("loaded"); };
  view->OnAdPaid = [&](const AdmobAdValue&) { events.push_back("paid"); };
  view->LoadAd({});
  Step(1.3);
  EXPECT_EQ(events, Log{"loaded"});
  view->Show();
  Step(0.1);
  EXPECT_EQ(events, (Log{"loaded", "paid"}));
  // The view is gone from the list at once, without a tick.
  view->Destroy();
  EXPECT_TRUE(sim.Views().empty());
}

TEST_F(AdSimTest, EventsPendingAtShutdownAreDropped) {
  bool fired = false;
  {
    MainThreadDispatcher d;
    double t = 0;
    {
      AdNetworkSimulation s(d, [&] { return t; });
      s.max().Events(AdFormat::Interstitial).loaded.Add(&fired, [&](auto&, auto&) {
        fired = true;
      });
      s.max().LoadInterstitial("u");
      t = 2;
      // Queues the loaded event in `d`. The closing brace then destroys the simulation before
      // anything drains, while the dispatcher lives on.
      s.Tick();
    }
    d.Drain();  // the simulation is gone: its posted work must not run
  }
  EXPECT_FALSE(fired);
}

// --- Configuration file ---------------------------------------------------------------

class AdSimConfigTest : public AdSimTest {
 protected:
  // Reuses one path, so each call replaces the previous file. The temporary stream is closed at
  // the end of its statement, so the text is on disk before the path is returned.
  std::string Write(const std::string& text) {
    std::string path = ::testing::TempDir() + "ads_sim_test.json";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(AdSimConfigTest, ShippedFileLoads) {
  // A relative path: the test has to run from the directory that holds data/.
  EXPECT_EQ(sim.LoadConfig("data/ads_sim.json"), "");
  EXPECT_DOUBLE_EQ(sim.config().network(AdNetwork::Max).format(AdFormat::Banner).fill_rate, 0.95);
}

TEST_F(AdSimConfigTest, PartialFileKeepsBuiltInValues) {
  EXPECT_EQ(sim.LoadConfig(Write(R"({"rewarded_seconds": 8,
      "networks": {"admob": {"formats": {"banner": {"fill_rate": 0.25}}}}})")),
            "");
  AdSimConfig c = sim.config();
  EXPECT_DOUBLE_EQ(c.rewarded_seconds, 8);
  EXPECT_DOUBLE_EQ(c.network(AdNetwork::Admob).format(AdFormat::Banner).fill_rate, 0.25);
  // A key absent from the file, so it must still equal the built-in value.
  EXPECT_DOUBLE_EQ(c.interstitial_seconds, AdSimConfig::BuiltIn().interstitial_seconds);
}

TEST_F(AdSimConfigTest, BadFilesAreReportedAndChangeNothing) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Each message names the place by its full key path, with an index for array entries, as in
  // admob_adapters[0].name.
  const Case cases[] = {
      {"{\"rewarded_seconds\": 5", "not valid JSON"},
      {"[1, 2]", "document: expected an object"},
      {R"({"networks": {"max": {"formats": {"banner": {"fill_rate": 1.5}}}}})",
       "networks.max.formats.banner.fill_rate: 1.5 is out of range"},
      {R"({"networks": {"max": {"formats": {"banner": {"fill_rate": "high"}}}}})",
       "networks.max.formats.banner.fill_rate: expected a number"},
      {R"({"networks": {"max": {"formats": {"video": {}}}}})",
       "networks.max.formats.video: unknown ad format"},
      {R"({"networks": {"unity": {}}})", "networks.unity: unknown ad network"},
      {R"({"user_action": "skip"})", "user_action: expected complete, close or click"},
      {R"({"rewarded_secs": 5})", "rewarded_secs: unknown key"},
      {R"({"admob_adapters": [{"ready": true}]})", "admob_adapters[0].name: missing"},
  };
  sim.SetFill(AdNetwork::Max, AdFormat::Banner, true);
  AdSimConfig before = sim.config();
  // A marker that differs from the 5 in the truncated file and from the default length, so both a
  // partly applied file and a reset to defaults would show.
  before.rewarded_seconds = 9;
  sim.SetConfig(before);
  for (auto& c : cases) {
    std::string path = Write(c.text);
    std::string error = sim.LoadConfig(path);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The message must begin with the path of the file it is about.
    EXPECT_EQ(error.find(path), 0u) << error;
    EXPECT_DOUBLE_EQ(sim.config().rewarded_seconds, 9) << c.text;
  }
  EXPECT_NE(sim.LoadConfig("/nonexistent/ads.json").find("cannot read"), std::string::npos);
}

}  // namespace
