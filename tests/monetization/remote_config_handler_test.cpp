// The remote-configuration handler: its start-up chain and delays, every log line, the copy
// into KVT_AdIDs, bad documents from a loopback server, a second copy, and its events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "monetization/kvt_firebase_handler.h"
#include "monetization/remote_ad_flags.h"
#include "tests/sdk/remote_config/loopback_server.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace std::chrono_literals;

// Fixture for tests that run the handler against a chosen configuration source. The order matters:
// the source goes in first, then the handler is made, then frames are played until the log shows
// how the chain ended.
class RemoteConfigHandlerTest : public RuntimeTest {
 protected:
  // InstallRemoteConfig reports a problem as text, so an empty string means the source was
  // accepted. The specs used here are a file path, a loopback URL or the word "offline". A failed
  // ASSERT leaves only this helper, and the calling test runs on.
  void UseRemoteConfig(const std::string& spec) {
    ASSERT_EQ(InstallRemoteConfig(rt(), spec, LoopbackServer::ClientLimits()), "");
  }
  std::string WriteDocument(const std::string& text) {
    // The process id keeps test processes running side by side from overwriting each other's
    // document. Tests within one process share the name, so a later call replaces the earlier
    // text.
    std::string path =
        ::testing::TempDir() + "remote_config_handler_test_" + std::to_string(::getpid()) + ".json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path) << text;
    return path;
  }
  KVT_FirebaseHandler& MakeHandler() {
    return MakeObject("FirebaseHandler").AddComponent<KVT_FirebaseHandler>();
  }
  // Plays frames until the start-up chain has stopped, one way or the other. Fetches run on
  // a worker thread in real time, so frames are paced by the machine's clock here.
  bool PlayUntilSettled(std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // The frame is played before the log is read, so an ending logged in this very frame is
      // noticed at once.
      StepFrames(1);
      // One of these four lines means success and the other three mean failure, yet all return
      // true. A caller must still check which one was logged; false means only that the limit ran
      // out.
      if (LogContains("QZ >> RemoteConfig Values Loaded:") ||
          LogContains("QZ >> Fetch encountered an error.") ||
          LogContains("QZ >> Could not resolve all Firebase dependencies") ||
          LogContains("QZ >> initializeFB Exception"))
        return true;
      // The short sleep gives the worker thread real time to finish. Without it the loop would
      // race through a great many frames while a fetch is still under way.
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // Drops the level and keeps the text, so a whole run of lines can be compared with a plain list
  // of strings.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : LogLines()) out.push_back(l.text);
    return out;
  }
};

TEST_F(RemoteConfigHandlerTest, StartUpChainLogsEachStepAndCopiesEveryValue) {
  // The numbers checked later are chosen to stand apart from both fallbacks. For example
  // idle_ad_time is 75, while the built-in value is 40 and an empty document gives 60, so a 75 can
  // only have come from this text.
  UseRemoteConfig(WriteDocument(R"({
    "AppOpenAfterRewardedOccurance": 2, "idle_ad_time": 75, "App_open_percent": 50,
    "percent_For_Inter": 40, "App_open_count": 5, "App_open_count_For_InterCross": 3,
    "restart_count": 7, "IfNeedAppOpen": false, "IfneedBanner": false,
    "Ifsend_admob_duplicate_revenue": true, "Ifsend_max_duplicate_revenue": true,
    "banner": false, "MRec": false, "Interstitial": false, "UseOppenAppAds": false,
    "IntersitialCount": 6, "isFirstIntersitialMax": false, "isSecondIntersitialMax": true,
    "isThirdIntersitialMax": false, "isFourthIntersitialMax": true,
    "isFifthIntersitialMax": false, "isSixthIntersitialMax": true,
    "isSeventhIntersitialMax": false, "showAppOpenBeforeInter": true,
    "UseadmobAppOpen": false, "UseMaxAppOpen": true, "UseAppOpenOnSplash": false,
    "UseAdmobBanner": false, "UseAdmobInter": false, "revenue_multiplier": "1.5"})"));
  Debug::SetLogEnabled(false);  // as the start screen leaves it
  KVT_FirebaseHandler& handler = MakeHandler();
  EXPECT_EQ(KVT_FirebaseHandler::Instance.get().get(), &handler);
  EXPECT_TRUE(rt().IsPersistent(handler.gameObject()));

  // The two steps bracket the delay before the dependency check: nothing at 0.45 s of game time,
  // logged by 0.55 s. A delay changed to fall outside that window fails one of the two
  // expectations.
  StepSeconds(0.45);
  EXPECT_TRUE(LogContains("QZ >> Calling initializeFB"));
  EXPECT_FALSE(LogContains("QZ >> initializeFB: Checking Firebase dependencies..."));
  StepSeconds(0.1);
  EXPECT_TRUE(LogContains("QZ >> initializeFB: Checking Firebase dependencies..."));
  // Logging was switched off before the handler was made, so finding it on here shows that
  // start-up turned it back on. The log comparison below depends on that.
  EXPECT_TRUE(Debug::IsLogEnabled());
  ASSERT_TRUE(PlayUntilSettled());

  std::vector<std::string> lines = Lines();
  // If the check line was not logged, this is the end of the list, the chain stays empty and the
  // comparison fails instead of reading past the end.
  auto from = std::find(lines.begin(), lines.end(),
                        "QZ >> initializeFB: Checking Firebase dependencies...");
  std::vector<std::string> chain;
  for (auto it = from; it != lines.end(); ++it)
    if (it->rfind("RemoteConfig: ", 0) != 0) chain.push_back(*it);
  // The labels are those of the log, and several differ from the document's keys: idle_ad_time
  // appears as idleAdTime, banner as IfUseSmallBanner and UseOppenAppAds as ifUseAppOpen. The
  // fetch time is matched literally, so it needs a clock with a fixed value.
  std::vector<std::string> expected = {
      "QZ >> initializeFB: Checking Firebase dependencies...",
      "QZ >> Firebase dependencies available. Initializing Firebase...",
      "QZ >> Enabling data collection Firebase Analytics.",
      "QZ >> Initializing Firebase RemoteConfig...",
      "QZ >> InitRemoteConfig: Setting RemoteConfig defaults...",
      "QZ >> RemoteConfig defaults applied.",
      "QZ >> Fetch completed successfully!",
      "QZ >> Remote data loaded and ready, fetch time: 2026-03-14 12:00:00",
      "QZ >> Remote data activated.",
      "QZ >> StoreRemoteValues() called. Init=True, Fetch=True",
      "QZ >> RemoteConfig Values Loaded:",
      "  AppOpenAfterRewardedOccurance = 2",
      "  idleAdTime                    = 75",
      "  App_open_percent              = 50",
      "  App_open_percent_For_Inter    = 40",
      "  App_open_count                = 5",
      "  App_open_count_For_InterCross = 3",
      "  restartCount                  = 7",
      "  IfNeedAppOpen                 = False",
      "  IfneedBanner                  = False",
      "  Ifsend_admob_duplicate_rev    = True",
      "  Ifsend_max_duplicate_rev      = True",
      "  IfUseSmallBanner              = False",
      "  IfUseMRec                     = False",
      "  IfUseInetstitial              = False",
      "  ifUseAppOpen                  = False",
      "  revenue_multiplier            = 1.5",
      "  IntersitialCount              = 6",
      "  isFirstIntersitialMax         = False",
      "  isSecondIntersitialMax        = True",
      "  isThirdIntersitialMax         = False",
      "  isFourthIntersitialMax        = True",
      "  isFifthIntersitialMax         = False",
      "  isSixthIntersitialMax         = True",
      "  isSeventhIntersitialMax       = False",
      "  showAppOpenBeforeInter        = True",
      "  UseadmobAppOpen               = False",
      "  UseMaxAppOpen                 = True",
      "  UseAppOpenOnSplash            = False",
      "  UseAdmobBanner                = False",
      "  UseAdmobInter                 = False",
  };
  // Comparing whole lists also catches an extra line, a repeated one or a changed order, which
  // separate searches of the log would let through. Lines starting with "RemoteConfig: " were left
  // out above and may vary.
  EXPECT_EQ(chain, expected);

  EXPECT_TRUE(handler.firebaseInitialized);
  EXPECT_TRUE(handler.isFirebaseRemoteConfigInit);
  EXPECT_EQ(handler.dependencyStatus, DependencyStatus::Available);
  EXPECT_TRUE(KVT_FirebaseHandler::FetchDataComplete);
  // The log shows what was reported; these static values are what other code reads, so the copy is
  // checked separately. Percent_For_Inter's 40, for instance, must land in
  // App_open_percent_For_Inter.
  EXPECT_EQ(KVT_AdIDs::AppOpenAfterRewardedOccurance.get(), 2);
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 75);
  EXPECT_EQ(KVT_AdIDs::App_open_percent.get(), 50);
  EXPECT_EQ(KVT_AdIDs::App_open_percent_For_Inter.get(), 40);
  EXPECT_EQ(KVT_AdIDs::App_open_count.get(), 5);
  EXPECT_EQ(KVT_AdIDs::App_open_count_For_InterCross.get(), 3);
  EXPECT_EQ(KVT_AdIDs::restartCount.get(), 7);
  EXPECT_FALSE(KVT_AdIDs::IfNeedAppOpen);
  EXPECT_TRUE(KVT_AdIDs::Ifsend_admob_duplicate_revenue);
  EXPECT_FALSE(KVT_AdIDs::IfUseSmallBanner);
  EXPECT_FALSE(KVT_AdIDs::ifUseAppOpen);
  EXPECT_EQ(KVT_AdIDs::IntersitialCount.get(), 6);
  EXPECT_FALSE(KVT_AdIDs::isFirstIntersitialMax);
  EXPECT_TRUE(KVT_AdIDs::isSixthIntersitialMax);
  EXPECT_TRUE(KVT_AdIDs::UseMaxAppOpen);
  EXPECT_FALSE(KVT_AdIDs::UseAdmobInter);
  EXPECT_EQ(KVT_AdIDs::revenue_multiplier.get(), "1.5");
}

TEST_F(RemoteConfigHandlerTest, OfflineStartKeepsTheBuiltInValues) {
  UseRemoteConfig("offline");
  MakeHandler();
  ASSERT_TRUE(PlayUntilSettled());
  // Two more seconds leave room for a late call to StoreRemoteValues, which the next checks would
  // then find in the log.
  StepSeconds(2);
  EXPECT_TRUE(LogContains("QZ >> Fetch encountered an error."));
  EXPECT_FALSE(LogContains("StoreRemoteValues() called"));
  EXPECT_FALSE(KVT_FirebaseHandler::FetchDataComplete);
  // 40, 3 and 4 are the built-in values. The defaults given to the configuration service are
  // different (60, 2 and 3, as an empty document shows), so these numbers also prove that a failed
  // fetch does not copy those defaults.
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 40);
  EXPECT_EQ(KVT_AdIDs::App_open_count.get(), 3);
  EXPECT_EQ(KVT_AdIDs::IntersitialCount.get(), 4);
}

TEST_F(RemoteConfigHandlerTest, NoNetworkFailsTheFetchWhateverTheSource) {
  UseRemoteConfig(WriteDocument(R"({"idle_ad_time": 75})"));
  // The document is on the local disk and perfectly readable, so reachability is the one thing
  // that can make this fetch fail. The 75 in it must not reach idleAdTime.
  rt().SetReachability(NetworkReachability::NotReachable);
  MakeHandler();
  ASSERT_TRUE(PlayUntilSettled());
  EXPECT_TRUE(LogContains("QZ >> Fetch encountered an error."));
  EXPECT_TRUE(LogContains("failed: no network connection"));
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 40);
}

// What each served document leaves in KVT_AdIDs; none may crash or hang.
TEST_F(RemoteConfigHandlerTest, ServedDocumentsEndAsTheyShould) {
  LoopbackServer server;
  struct Case {
    const char* path;
    bool stored;           // StoreRemoteValues ran
    long long idleAdTime;  // then the values
    long long appOpenCount;
    long long intersitialCount;
    bool ifNeedAppOpen;
    // Matched as a substring of the log, so it tells apart failures that leave the same values
    // behind, such as a malformed answer and an HTTP 500.
    const char* line;  // a line the case must log
  };
  // Two sets of fallbacks show here. A stored document fills its gaps from the service defaults
  // 60, 2 and 3; a failed fetch leaves the built-in 40, 3 and 4. In /wrong-types the bad boolean
  // costs only its own key: App_open_count still takes the served 5.
  const Case cases[] = {
      {"/good", true, 75, 2, 3, true, "  idleAdTime                    = 75"},
      {"/empty", true, 60, 2, 3, true, "  idleAdTime                    = 60"},
      {"/wrong-types", true, 60, 5, 3, true,
       "RemoteConfig: \"IfNeedAppOpen\" = \"abc\" is not a boolean; using the default"},
      {"/huge", true, 60, 2, 1, true, "  IntersitialCount              = 1"},
      {"/malformed", false, 40, 3, 4, true, "malformed JSON"},
      {"/error", false, 40, 3, 4, true, "the server answered HTTP 500"},
      {"/slow", false, 40, 3, 4, true, "no response within 1000 ms"},
      {"/big", false, 40, 3, 4, true, "larger than 1048576 bytes; refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The restart clears the log and the static values. Otherwise the previous case's closing line
    // would end PlayUntilSettled on its first frame, and its numbers could be taken for this
    // case's.
    RestartRuntime(false);
    UseRemoteConfig(server.Url(c.path));
    MakeHandler();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlayUntilSettled());
    // Tighter than the 5 s that PlayUntilSettled allows, so a case that ends but takes too long
    // fails too. /slow gives up after 1000 ms and fits well inside.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    // Exactly one of the two endings must be in the log, so a case that stores values after
    // reporting an error fails as well.
    EXPECT_EQ(LogContains("QZ >> RemoteConfig Values Loaded:"), c.stored);
    EXPECT_EQ(LogContains("QZ >> Fetch encountered an error."), !c.stored);
    EXPECT_TRUE(LogContains(c.line));
    EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), c.idleAdTime);
    EXPECT_EQ(KVT_AdIDs::App_open_count.get(), c.appOpenCount);
    EXPECT_EQ(KVT_AdIDs::IntersitialCount.get(), c.intersitialCount);
    EXPECT_EQ(KVT_AdIDs::IfNeedAppOpen.get(), c.ifNeedAppOpen);
  }
}

TEST_F(RemoteConfigHandlerTest, TheFetchNeverHoldsUpTheFrameLoop) {
  LoopbackServer server;
  RemoteConfigLimits patient = LoopbackServer::ClientLimits();
  // The read timeout is set longer than the total one so that the total limit of 2000 ms is what
  // ends the request. The message checked at the end names that limit, not the read timeout.
  patient.readTimeout = 2500ms;
  patient.totalTimeout = 2000ms;
  ASSERT_EQ(InstallRemoteConfig(rt(), server.Url("/slow"), patient), "");
  MakeHandler();
  StepSeconds(0.6);  // initializeFB, defaults, the fetch starts
  // The rest means nothing unless the request is really waiting, so the test stops here if it is
  // not.
  ASSERT_TRUE(RemoteConfigService::Current().fetchInFlight());
  auto start = std::chrono::steady_clock::now();
  long long frames = rt().frameCount();
  // 60 frames while the server sits on the request: they play on, keeping to wall time (a
  // real request in flight holds the virtual clock to it), never waiting for the answer.
  StepSeconds(1.0);
  EXPECT_EQ(rt().frameCount() - frames, 60);
  // One game second has to take more than 500 ms, or the frames were not held to wall time, and
  // less than 1500 ms, or they waited for the 2000 ms timeout.
  EXPECT_GT(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_TRUE(RemoteConfigService::Current().fetchInFlight());
  EXPECT_TRUE(PlayUntilSettled());
  EXPECT_TRUE(LogContains("no complete response within 2000 ms"));
}

TEST_F(RemoteConfigHandlerTest, ASecondCopyDestroysItselfAndTheFirstRunsOn) {
  UseRemoteConfig(WriteDocument("{}"));
  KVT_FirebaseHandler& first = MakeHandler();
  GameObject& secondObject = MakeObject("FirebaseHandler2");
  secondObject.AddComponent<KVT_FirebaseHandler>();
  // A Ref turns false once its object is destroyed, so it can be tested after the frame. The plain
  // reference secondObject must not be used from then on.
  Ref<GameObject> second(secondObject);
  StepFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(KVT_FirebaseHandler::Instance.get().get(), &first);
  ASSERT_TRUE(PlayUntilSettled());
  // A count of one shows that the second copy was gone before its own chain began. The 60 below is
  // the default for an empty document and shows that the first copy's chain ran to its end.
  EXPECT_EQ(LogCount("QZ >> initializeFB: Checking Firebase dependencies..."), 1);
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 60);
}

TEST_F(RemoteConfigHandlerTest, UnavailableDependenciesStopTheChain) {
  UseRemoteConfig(WriteDocument(R"({"idle_ad_time": 75})"));
  // The replacement service goes in before the handler exists, so the handler's dependency check
  // meets this probe and its fixed answer.
  rt().SetService(std::make_unique<AnalyticsService>(
      rt().dispatcher(), AnalyticsService::Settings{.dependencyProbe = [] {
        return DependencyStatus::UnavailableMissing;
      }}));
  KVT_FirebaseHandler& handler = MakeHandler();
  ASSERT_TRUE(PlayUntilSettled());
  StepSeconds(2);
  EXPECT_TRUE(LogContains("QZ >> Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_EQ(handler.dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(handler.firebaseInitialized);
  EXPECT_FALSE(LogContains("QZ >> InitRemoteConfig"));
  // The document offers 75 and could be read, so the built-in 40 shows that the chain stopped
  // before any fetch.
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 40);
}

TEST_F(RemoteConfigHandlerTest, ACheckThatCannotStartIsLoggedAsAnError) {
  rt().SetService(std::make_unique<AnalyticsService>(
      rt().dispatcher(), AnalyticsService::Settings{.dependencyProbe = []() -> DependencyStatus {
        throw std::runtime_error("no play services");
      }}));
  KVT_FirebaseHandler& handler = MakeHandler();
  ASSERT_TRUE(PlayUntilSettled());
  ASSERT_FALSE(LogLines().empty());
  bool found = false;
  // LogContains looks at text alone. The loop asks for the level and the whole text on the same
  // line, so the right words logged as a plain message do not pass.
  for (const auto& l : LogLines())
    found |=
        l.level == LogLevel::Error && l.text == "QZ >> initializeFB Exception: no play services";
  EXPECT_TRUE(found);
  EXPECT_FALSE(handler.firebaseInitialized);
}

TEST_F(RemoteConfigHandlerTest, StoreRemoteValuesRefusesBeforeTheFetch) {
  KVT_FirebaseHandler& handler = MakeHandler();
  // Called before a single frame has been played, so neither condition is met. The refusal must
  // leave the built-in values alone and warn, not fail silently.
  handler.StoreRemoteValues();
  EXPECT_TRUE(LogContains("QZ >> StoreRemoteValues() called. Init=False, Fetch=False"));
  bool warned = false;
  for (const auto& l : LogLines())
    warned |= l.level == LogLevel::Warning &&
              l.text == "QZ >> Either Firebase isn't initialized or FetchDataComplete is false.";
  EXPECT_TRUE(warned);
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 40);
}

TEST_F(RemoteConfigHandlerTest, EventsAreSentOnlyWhileAnalyticsRuns) {
  UseRemoteConfig("offline");
  KVT_FirebaseHandler& handler = MakeHandler();
  // Sent while analytics is not running yet. It must be dropped, not queued: a queued event would
  // turn up at the head of the list compared below.
  handler.DesignEvent("early_dw");
  EXPECT_FALSE(LogContains("early_dw"));
  ASSERT_TRUE(PlayUntilSettled());  // analytics runs even though the fetch failed
  ASSERT_TRUE(handler.firebaseInitialized);
  // Clears the log only; the analytics service keeps its events, so the list of sent names still
  // covers the time before this line.
  ClearLog();

  handler.DesignEvent("interstitial_shown_max_dw");
  handler.Analytics_DesignEvent("Shop");
  handler.Analytics_ProgressionEvent_Mode("Career", 2);
  handler.LogEventPlay("Ring");
  handler.Analytics_ProgressionEvent_Level(3, 12);
  handler.Analytics_ProgressionEvent_GamePlay("Hero", 1, 4);
  handler.Analytics_ProgressionEvent_StartWorking("Park", 2, 5);
  handler.Analytics_ProgressionEvent_CheckPoint("City", 1, 2, 3, 4);
  // These two calls are expected to add neither an event nor a log line: ten calls are made and
  // both lists hold eight entries.
  handler.RewardedVideoComppleteEvent();
  handler.OnRewardedVideoDisplayEvent();

  std::vector<std::string> sent;
  for (const auto& e : AnalyticsService::Current().events()) sent.push_back(e.name);
  // The sent name and the logged line are not always the same. DesignEvent sends its name as given
  // but logs it behind FB_Design_, and LogEventPlay sends Ring but logs FB_Play_Ring. The double
  // underscore in FB__Mode_3_Level_12 is part of the name.
  EXPECT_EQ(sent, (std::vector<std::string>{"interstitial_shown_max_dw", "FB_Shop", "FB_Career2",
                                            "Ring", "FB__Mode_3_Level_12", "FB_HeroCharacter1Skin4",
                                            "FB_Park_Mode_2_Level_5", "FB_City_M_1_L_2_W_3_C_4"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"FB_Design_interstitial_shown_max_dw", "FB_Shop",
                                               "FB_Career2", "FB_Play_Ring", "FB__Mode_3_Level_12",
                                               "FB_HeroCharacter1Skin4", "FB_Park_Mode_2_Level_5",
                                               "FB_City_M_1_L_2_W_3_C_4"}));
}

TEST_F(RemoteConfigHandlerTest, AFetchedCountMovesThePlacementLimit) {
  UseRemoteConfig(WriteDocument(R"({"IntersitialCount": 6})"));
  MakeHandler();
  ASSERT_TRUE(PlayUntilSettled());
  ASSERT_EQ(KVT_AdIDs::IntersitialCount.get(), 6);
  GameObject& ads = MakeObject("Ads");
  ads.AddComponent<Ads_Manager>();
  ads.AddComponent<AdsHelper>();
  StepFrames(1);
  ClearLog();
  // Index 5 is under the fetched limit of 6, so it gets past the limit and is turned down for
  // another reason. Under the built-in 4 it would already be over the limit. Index 6 is the first
  // one refused by the limit itself.
  AdsHelper::instance->ShowInterstitialByIndex(5);
  EXPECT_TRUE(LogContains("Invalid interstitial index"));
  EXPECT_FALSE(LogContains("Interstitial limit reached"));
  AdsHelper::instance->ShowInterstitialByIndex(6);
  EXPECT_TRUE(LogContains("Interstitial limit reached"));
}

TEST_F(RemoteConfigHandlerTest, TheBundledDocumentKeepsTheBuiltInValues) {
  MakeHandler();  // an unconfigured runtime reads data/remote_config.json
  ASSERT_TRUE(PlayUntilSettled());
  // This check carries the test: a document that could not be read would leave the same 40, 3 and
  // 4, so the values alone cannot show that the file was loaded.
  EXPECT_TRUE(LogContains("QZ >> RemoteConfig Values Loaded:")) << "run from the repository root";
  EXPECT_EQ(KVT_AdIDs::idleAdTime.get(), 40);
  EXPECT_EQ(KVT_AdIDs::App_open_count.get(), 3);
  EXPECT_EQ(KVT_AdIDs::IntersitialCount.get(), 4);
  EXPECT_EQ(KVT_AdIDs::revenue_multiplier.get(), "1");
}

}  // namespace
