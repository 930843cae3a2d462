/*
 * Starts analytics and remote configuration for the run, copies the fetched ad settings into the
 * KVT_AdIDs statics, and sends named game events. Start-up is a chain in which each step launches
 * the next: Start, initializeFB, OnDependencies, InitializeFirebase, InitRemoteConfig, the fetch,
 * FetchComplete and finally StoreRemoteValues. A step that fails logs and ends the chain, leaving
 * KVT_AdIDs as it was. firebaseInitialized gates the events, while isFirebaseRemoteConfigInit and
 * FetchDataComplete gate the copying. The asynchronous callbacks hold a Ref and do nothing if the
 * object is gone.
 */
#include "monetization/kvt_firebase_handler.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "monetization/remote_ad_flags.h"

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// "  idleAdTime                    = 40": names padded to 29 columns.
std::string Row(const std::string& field, const std::string& value) {
  // idleAdTime has 10 characters and gets 19 spaces, which puts its equals sign in the same column
  // as for the 29-character names.
  std::string line = "  " + field;
  // The subtraction is unsigned: without the test, a 30-character name would wrap to a huge count
  // and the append would throw.
  if (field.size() < 29) line.append(29 - field.size(), ' ');
  return line + " = " + value;
}

std::string Row(const std::string& field, long long value) {
  return Row(field, std::to_string(value));
}

std::string Row(const std::string& field, bool value) {
  // The explicit std::string matters. A bare const char* converts to bool in preference to
  // std::string, so the call would pick this same overload and recurse without end.
  return Row(field, std::string(TrueFalse(value)));
}

std::string FetchTimeText(WallTime t) {
  // Fractions of a second are dropped, since the DateTime is built from whole seconds.
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return DateTime{static_cast<int64_t>(seconds)}.ToString();
}

}  // namespace

void KVT_FirebaseHandler::Bind(MethodTable<KVT_FirebaseHandler>& m) {
  // Start schedules this method through its string, so the name here and the one given to Invoke
  // must stay identical.
  m.Add("initializeFB", &KVT_FirebaseHandler::initializeFB);
  m.Add("InitializeFirebase", &KVT_FirebaseHandler::InitializeFirebase);
  m.Add("InitRemoteConfig", &KVT_FirebaseHandler::InitRemoteConfig);
  m.Add("FetchRemoteData", &KVT_FirebaseHandler::FetchRemoteData);
  m.Add("FetchDataAsync", &KVT_FirebaseHandler::FetchDataAsync);
  m.Add("StoreRemoteValues", &KVT_FirebaseHandler::StoreRemoteValues);
  // DesignEvent is overloaded, so the cast picks the form with just a name. The form with
  // parameters is not registered, nor are the progression events.
  m.Add("DesignEvent", static_cast<void (KVT_FirebaseHandler::*)(const std::string&)>(
                           &KVT_FirebaseHandler::DesignEvent));
  m.Add("Analytics_DesignEvent", &KVT_FirebaseHandler::Analytics_DesignEvent);
  m.Add("LogEventPlay", &KVT_FirebaseHandler::LogEventPlay);
  m.Add("RewardedVideoComppleteEvent", &KVT_FirebaseHandler::RewardedVideoComppleteEvent);
  m.Add("OnRewardedVideoDisplayEvent", &KVT_FirebaseHandler::OnRewardedVideoDisplayEvent);
  m.Field("dependencyStatus", &KVT_FirebaseHandler::dependencyStatus);
  m.Field("firebaseInitialized", &KVT_FirebaseHandler::firebaseInitialized);
  m.Field("isFirebaseRemoteConfigInit", &KVT_FirebaseHandler::isFirebaseRemoteConfigInit);
  // From here to the end of the list the fields hold the remote key strings, not settings.
  // Changing one changes which key is given a default and read back; the resulting values live in
  // KVT_AdIDs.
  m.Field("AppOpenAfterRewardedOccurance", &KVT_FirebaseHandler::AppOpenAfterRewardedOccurance);
  m.Field("idle_ad_time", &KVT_FirebaseHandler::idle_ad_time);
  m.Field("App_open_percent", &KVT_FirebaseHandler::App_open_percent);
  m.Field("App_open_percent_For_Inter", &KVT_FirebaseHandler::App_open_percent_For_Inter);
  m.Field("App_open_count", &KVT_FirebaseHandler::App_open_count);
  m.Field("App_open_count_For_InterCross", &KVT_FirebaseHandler::App_open_count_For_InterCross);
  m.Field("restart_Count", &KVT_FirebaseHandler::restart_Count);
  m.Field("IfNeedAppOpen", &KVT_FirebaseHandler::IfNeedAppOpen);
  m.Field("IfneedBanner", &KVT_FirebaseHandler::IfneedBanner);
  m.Field("Ifsend_admob_duplicate_revenue", &KVT_FirebaseHandler::Ifsend_admob_duplicate_revenue);
  m.Field("Ifsend_max_duplicate_revenue", &KVT_FirebaseHandler::Ifsend_max_duplicate_revenue);
  m.Field("UseSmallBannerFullGame", &KVT_FirebaseHandler::UseSmallBannerFullGame);
  m.Field("UseMRecFullGame", &KVT_FirebaseHandler::UseMRecFullGame);
  m.Field("UseInetstitialFullGame", &KVT_FirebaseHandler::UseInetstitialFullGame);
  m.Field("UseAppOpenFullGame", &KVT_FirebaseHandler::UseAppOpenFullGame);
  m.Field("IntersitialCount", &KVT_FirebaseHandler::IntersitialCount);
  m.Field("isFirstIntersitialMax", &KVT_FirebaseHandler::isFirstIntersitialMax);
  m.Field("isSecondIntersitialMax", &KVT_FirebaseHandler::isSecondIntersitialMax);
  m.Field("isThirdIntersitialMax", &KVT_FirebaseHandler::isThirdIntersitialMax);
  m.Field("isFourthIntersitialMax", &KVT_FirebaseHandler::isFourthIntersitialMax);
  m.Field("isFifthIntersitialMax", &KVT_FirebaseHandler::isFifthIntersitialMax);
  m.Field("isSixthIntersitialMax", &KVT_FirebaseHandler::isSixthIntersitialMax);
  m.Field("isSeventhIntersitialMax", &KVT_FirebaseHandler::isSeventhIntersitialMax);
  m.Field("showAppOpenBeforeInter", &KVT_FirebaseHandler::showAppOpenBeforeInter);
  m.Field("UseadmobAppOpen", &KVT_FirebaseHandler::UseadmobAppOpen);
  m.Field("UseMaxAppOpen", &KVT_FirebaseHandler::UseMaxAppOpen);
  m.Field("UseAppOpenOnSplash", &KVT_FirebaseHandler::UseAppOpenOnSplash);
  m.Field("UseAdmobBanner", &KVT_FirebaseHandler::UseAdmobBanner);
  m.Field("UseAdmobInter", &KVT_FirebaseHandler::UseAdmobInter);
  m.Field("revenue_multiplier", &KVT_FirebaseHandler::revenue_multiplier);
}

void KVT_FirebaseHandler::Awake() {
  // The first object to wake keeps the Instance slot. A later one marks itself and destroys its
  // whole game object, leaving the running service undisturbed.
  if (Instance && Instance.get().get() != this) {
    duplicate_ = true;
    Destroy(&gameObject());
    return;
  }
  Instance = Ref<KVT_FirebaseHandler>(this);
  // Callbacks may arrive after a scene change, so the object has to outlive the scene it was
  // created in.
  DontDestroyOnLoad(gameObject());
  Debug::Log("QZ >> KVT_FirebaseHandler Instance set");
}

void KVT_FirebaseHandler::Start() {
  // Covers the case where Start still runs on an object already marked for destruction: it must
  // not start a second chain.
  if (duplicate_) return;
  Debug::Log("QZ >> Calling initializeFB");
  // The rest of start-up is put off by half a second and reached by name rather than by a direct
  // call.
  Invoke("initializeFB", 0.5f);
}

void KVT_FirebaseHandler::initializeFB() {
  Debug::SetLogEnabled(true);
  Debug::Log("QZ >> initializeFB: Checking Firebase dependencies...");
  // The try block catches what is thrown while the check is being started. An exception inside a
  // callback that runs later would not pass through here.
  try {
    Ref<KVT_FirebaseHandler> self(this);
    AnalyticsService::Current().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
      // The Ref is tested when the answer arrives, not when the question was asked, because the
      // object may have been destroyed in between.
      if (self) self->OnDependencies(status);
    });
  } catch (const std::exception& e) {
    Debug::LogError(std::string("QZ >> initializeFB Exception: ") + e.what());
  }
}

void KVT_FirebaseHandler::OnDependencies(DependencyStatus status) {
  dependencyStatus = status;
  // Any other status ends the chain: firebaseInitialized is not set here, so Send goes on dropping
  // events and no remote fetch is started.
  if (status != DependencyStatus::Available) {
    Debug::Log(std::string("QZ >> Could not resolve all Firebase dependencies: ") +
               DependencyStatusName(status));
    return;
  }
  Debug::Log("QZ >> Firebase dependencies available. Initializing Firebase...");
  InitializeFirebase();
}

void KVT_FirebaseHandler::InitializeFirebase() {
  Debug::Log("QZ >> Enabling data collection Firebase Analytics.");
  AnalyticsService::Current().SetAnalyticsCollectionEnabled(true);
  // Set once collection is on and before remote configuration starts, so events can be sent even
  // if the fetch later fails.
  firebaseInitialized = true;
  Debug::Log("QZ >> Initializing Firebase RemoteConfig...");
  InitRemoteConfig();
}

void KVT_FirebaseHandler::InitRemoteConfig() {
  Debug::Log("QZ >> InitRemoteConfig: Setting RemoteConfig defaults...");
  // In the order of the fields; three differ from the built-in values of KVT_AdIDs.
  std::vector<std::pair<std::string, ConfigDefault>> defaults = {
      {AppOpenAfterRewardedOccurance, 1},
      {idle_ad_time, 60},
      {App_open_percent, 100},
      {App_open_percent_For_Inter, 100},
      {App_open_count, 2},
      {App_open_count_For_InterCross, 1},
      {restart_Count, 1},
      {IfNeedAppOpen, true},
      {IfneedBanner, true},
      {Ifsend_admob_duplicate_revenue, false},
      {Ifsend_max_duplicate_revenue, false},
      {UseSmallBannerFullGame, true},
      {UseMRecFullGame, true},
      {UseInetstitialFullGame, true},
      {UseAppOpenFullGame, true},
      {IntersitialCount, 3},
      {isFirstIntersitialMax, true},
      {isSecondIntersitialMax, true},
      {isThirdIntersitialMax, true},
      {isFourthIntersitialMax, true},
      {isFifthIntersitialMax, true},
      {isSixthIntersitialMax, true},
      {isSeventhIntersitialMax, true},
      {showAppOpenBeforeInter, false},
      {UseadmobAppOpen, true},
      {UseMaxAppOpen, false},
      {UseAppOpenOnSplash, true},
      {UseAdmobBanner, true},
      {UseAdmobInter, true},
      {revenue_multiplier, "1"},
  };
  // Each default's type matches the getter StoreRemoteValues uses for that key: numbers for
  // GetLong, true or false for GetBool, and the text "1" for revenue_multiplier, which is read
  // with GetString. A new setting needs an entry in this list, a read there and a log row.
  Ref<KVT_FirebaseHandler> self(this);
  RemoteConfigService::Current().SetDefaultsAsync(defaults, [self](const TaskOutcome&) {
    if (!self) return;
    Debug::Log("QZ >> RemoteConfig defaults applied.");
    // Raised before the fetch begins, because StoreRemoteValues refuses to copy without it and the
    // fetch may complete at any time from here on. The task's outcome is not consulted.
    self->isFirebaseRemoteConfigInit = true;
    self->StartCoroutine(self->FetchRemoteData());
  });
}

Routine KVT_FirebaseHandler::FetchRemoteData() {
  // The one-second wait that follows does not wait for the fetch. The result comes through
  // FetchComplete, whether sooner or later than that.
  FetchDataAsync();
  co_await WaitForSeconds{1.0f};
}

void KVT_FirebaseHandler::FetchDataAsync() {
  Ref<KVT_FirebaseHandler> self(this);
  // Zero: every run asks the server.
  RemoteConfigService::Current().FetchAsync(std::chrono::seconds(0),
                                            [self](const TaskOutcome& task) {
                                              if (self) self->FetchComplete(task);
                                            });
}

void KVT_FirebaseHandler::FetchComplete(const TaskOutcome& fetchTask) {
  // Cancelled and failed tasks are sorted out first, as the fetch information below is meant for a
  // task that completed.
  if (fetchTask.IsCanceled()) {
    Debug::Log("QZ >> Fetch canceled.");
    return;
  }
  if (fetchTask.IsFaulted()) {
    Debug::Log("QZ >> Fetch encountered an error.");
    return;
  }
  Debug::Log("QZ >> Fetch completed successfully!");
  RemoteConfigService& rc = RemoteConfigService::Current();
  const ConfigInfo& info = rc.Info();
  // A completed task does not by itself mean new data, so the service's own status decides;
  // Success is the one case that goes on to activation.
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: {
      Debug::Log("QZ >> Remote data loaded and ready, fetch time: " +
                 FetchTimeText(info.fetchTime));
      Ref<KVT_FirebaseHandler> self(this);
      // Fetched values cannot be read until they are activated, which is why the copy waits for
      // this callback. The bool is ignored, so the values are copied whether or not the activation
      // changed anything.
      rc.ActivateAsync([self](const TaskOutcome&, bool) {
        if (!self) return;
        Debug::Log("QZ >> Remote data activated.");
        // This has to come before StoreRemoteValues, which tests it. It is a static, as the lambda
        // can write it without going through self.
        FetchDataComplete = true;
        self->StoreRemoteValues();
      });
      break;
    }
    case LastFetchStatus::Failure:
      Debug::Log(std::string("QZ >> Fetch failed, reason: ") +
                 FetchFailureReasonName(info.lastFetchFailureReason));
      break;
    case LastFetchStatus::Pending:
      Debug::Log("QZ >> Latest fetch is still pending.");
      break;
  }
}

void KVT_FirebaseHandler::StoreRemoteValues() {
  Debug::Log(std::string("QZ >> StoreRemoteValues() called. Init=") +
             TrueFalse(isFirebaseRemoteConfigInit) + ", Fetch=" + TrueFalse(FetchDataComplete));
  // The method is registered by name and can be called at any moment; before both stages are done
  // it warns and leaves KVT_AdIDs untouched.
  if (!isFirebaseRemoteConfigInit || !FetchDataComplete) {
    Debug::LogWarning("QZ >> Either Firebase isn't initialized or FetchDataComplete is false.");
    return;
  }
  RemoteConfigService& rc = RemoteConfigService::Current();
  // Both readers take the key text held by a field, so the member named on the right of each line
  // below is a key and the static on the left receives the value.
  auto Long = [&](const std::string& key) { return static_cast<long long>(rc.GetLong(key)); };
  auto Bool = [&](const std::string& key) { return rc.GetBool(key); };

  KVT_AdIDs::AppOpenAfterRewardedOccurance = Long(AppOpenAfterRewardedOccurance);
  KVT_AdIDs::idleAdTime = Long(idle_ad_time);
  KVT_AdIDs::App_open_percent = Long(App_open_percent);
  KVT_AdIDs::App_open_percent_For_Inter = Long(App_open_percent_For_Inter);
  KVT_AdIDs::App_open_count = Long(App_open_count);
  KVT_AdIDs::App_open_count_For_InterCross = Long(App_open_count_For_InterCross);
  KVT_AdIDs::restartCount = Long(restart_Count);
  KVT_AdIDs::IfNeedAppOpen = Bool(IfNeedAppOpen);
  KVT_AdIDs::IfneedBanner = Bool(IfneedBanner);
  KVT_AdIDs::Ifsend_admob_duplicate_revenue = Bool(Ifsend_admob_duplicate_revenue);
  KVT_AdIDs::Ifsend_max_duplicate_revenue = Bool(Ifsend_max_duplicate_revenue);
  // These four keys end in FullGame while their statics begin with IfUse or ifUse, so the pairs
  // have to be matched by hand when one is edited.
  KVT_AdIDs::IfUseSmallBanner = Bool(UseSmallBannerFullGame);
  KVT_AdIDs::IfUseMRec = Bool(UseMRecFullGame);
  KVT_AdIDs::IfUseInetstitial = Bool(UseInetstitialFullGame);
  KVT_AdIDs::ifUseAppOpen = Bool(UseAppOpenFullGame);
  // Read as a 32-bit integer, then widened: 4294967297 becomes 1.
  KVT_AdIDs::IntersitialCount = static_cast<long long>(
      static_cast<int32_t>(static_cast<uint64_t>(rc.GetLong(IntersitialCount))));
  KVT_AdIDs::isFirstIntersitialMax = Bool(isFirstIntersitialMax);
  KVT_AdIDs::isSecondIntersitialMax = Bool(isSecondIntersitialMax);
  KVT_AdIDs::isThirdIntersitialMax = Bool(isThirdIntersitialMax);
  KVT_AdIDs::isFourthIntersitialMax = Bool(isFourthIntersitialMax);
  KVT_AdIDs::isFifthIntersitialMax = Bool(isFifthIntersitialMax);
  KVT_AdIDs::isSixthIntersitialMax = Bool(isSixthIntersitialMax);
  KVT_AdIDs::isSeventhIntersitialMax = Bool(isSeventhIntersitialMax);
  KVT_AdIDs::showAppOpenBeforeInter = Bool(showAppOpenBeforeInter);
  KVT_AdIDs::UseadmobAppOpen = Bool(UseadmobAppOpen);
  KVT_AdIDs::UseMaxAppOpen = Bool(UseMaxAppOpen);
  KVT_AdIDs::UseAppOpenOnSplash = Bool(UseAppOpenOnSplash);
  KVT_AdIDs::UseAdmobBanner = Bool(UseAdmobBanner);
  KVT_AdIDs::UseAdmobInter = Bool(UseAdmobInter);
  // Kept as text. Nothing here checks that it is a number, so whoever uses it has to parse it.
  KVT_AdIDs::revenue_multiplier = rc.GetString(revenue_multiplier);

  // The rows read the statics back rather than asking the service again, so the log shows what was
  // really stored, such as an IntersitialCount already cut to 32 bits.
  Debug::Log("QZ >> RemoteConfig Values Loaded:");
  for (const std::string& line : {
           // get() yields the plain held value, which lets numbers, flags and text each choose
           // their own Row overload. The admob revenue label is shortened because the full name
           // has 30 characters, one more than the column.
           Row("AppOpenAfterRewardedOccurance", KVT_AdIDs::AppOpenAfterRewardedOccurance.get()),
           Row("idleAdTime", KVT_AdIDs::idleAdTime.get()),
           Row("App_open_percent", KVT_AdIDs::App_open_percent.get()),
           Row("App_open_percent_For_Inter", KVT_AdIDs::App_open_percent_For_Inter.get()),
           Row("App_open_count", KVT_AdIDs::App_open_count.get()),
           Row("App_open_count_For_InterCross", KVT_AdIDs::App_open_count_For_InterCross.get()),
           Row("restartCount", KVT_AdIDs::restartCount.get()),
           Row("IfNeedAppOpen", KVT_AdIDs::IfNeedAppOpen.get()),
           Row("IfneedBanner", KVT_AdIDs::IfneedBanner.get()),
           Row("Ifsend_admob_duplicate_rev", KVT_AdIDs::Ifsend_admob_duplicate_revenue.get()),
           Row("Ifsend_max_duplicate_rev", KVT_AdIDs::Ifsend_max_duplicate_revenue.get()),
           Row("IfUseSmallBanner", KVT_AdIDs::IfUseSmallBanner.get()),
           Row("IfUseMRec", KVT_AdIDs::IfUseMRec.get()),
           Row("IfUseInetstitial", KVT_AdIDs::IfUseInetstitial.get()),
           Row("ifUseAppOpen", KVT_AdIDs::ifUseAppOpen.get()),
           Row("revenue_multiplier", KVT_AdIDs::revenue_multiplier.get()),
           Row("IntersitialCount", KVT_AdIDs::IntersitialCount.get()),
           Row("isFirstIntersitialMax", KVT_AdIDs::isFirstIntersitialMax.get()),
           Row("isSecondIntersitialMax", KVT_AdIDs::isSecondIntersitialMax.get()),
           Row("isThirdIntersitialMax", KVT_AdIDs::isThirdIntersitialMax.get()),
           Row("isFourthIntersitialMax", KVT_AdIDs::isFourthIntersitialMax.get()),
           Row("isFifthIntersitialMax", KVT_AdIDs::isFifthIntersitialMax.get()),
           Row("isSixthIntersitialMax", KVT_AdIDs::isSixthIntersitialMax.get()),
           Row("isSeventhIntersitialMax", KVT_AdIDs::isSeventhIntersitialMax.get()),
           Row("showAppOpenBeforeInter", KVT_AdIDs::showAppOpenBeforeInter.get()),
           Row("UseadmobAppOpen", KVT_AdIDs::UseadmobAppOpen.get()),
           Row("UseMaxAppOpen", KVT_AdIDs::UseMaxAppOpen.get()),
           Row("UseAppOpenOnSplash", KVT_AdIDs::UseAppOpenOnSplash.get()),
           Row("UseAdmobBanner", KVT_AdIDs::UseAdmobBanner.get()),
           Row("UseAdmobInter", KVT_AdIDs::UseAdmobInter.get()),
       })
    Debug::Log(line);
}

void KVT_FirebaseHandler::Send(const std::string& name, const std::string& logged,
                               std::vector<AnalyticsParameter> parameters) {
  // Dropped silently until analytics runs.
  if (!firebaseInitialized) return;
  // The event goes out under name, and logged is just the console line, so the two may differ.
  // Events that arrive before analytics is ready are not queued for later. The parameters are
  // moved, so they are spent after this call.
  AnalyticsService::Current().LogEvent(name, std::move(parameters));
  Debug::Log(logged);
}

void KVT_FirebaseHandler::DesignEvent(const std::string& world) {
  // The prefix appears in the log alone: for "Shop" the event sent is "Shop" and the log says
  // "FB_Design_Shop".
  Send(world, "FB_Design_" + world);
}

void KVT_FirebaseHandler::DesignEvent(const std::string& world,
                                      std::vector<AnalyticsParameter> parameters) {
  // Same naming as the short form, with the caller's parameters handed on to the event.
  Send(world, "FB_Design_" + world, std::move(parameters));
}

void KVT_FirebaseHandler::Analytics_DesignEvent(const std::string& _event) {
  // Here the prefix is part of the event itself: "Shop" is both sent and logged as "FB_Shop".
  Send("FB_" + _event, "FB_" + _event);
}

void KVT_FirebaseHandler::Analytics_ProgressionEvent_Mode(const std::string& world, int mode) {
  // No separator stands before the number: "Career" with mode 2 gives "FB_Career2". A world that
  // ends in a digit can collide, as "City1" with 2 and "City" with 12 both give "FB_City12".
  std::string name = "FB_" + world + std::to_string(mode);
  Send(name, name);
}

void KVT_FirebaseHandler::LogEventPlay(const std::string& world) {
  // The event carries the bare world name, and the log line adds "FB_Play_".
  Send(world, "FB_Play_" + world);
}

void KVT_FirebaseHandler::Analytics_ProgressionEvent_Level(int mode, int level) {
  // The double underscore is part of the name: mode 1, level 5 gives "FB__Mode_1_Level_5".
  std::string name = "FB__Mode_" + std::to_string(mode) + "_Level_" + std::to_string(level);
  Send(name, name);
}

void KVT_FirebaseHandler::Analytics_ProgressionEvent_GamePlay(const std::string& word, int mode,
                                                              int level) {
  // The mode number lands after Character and the level number after Skin: "Play", 2, 7 gives
  // "FB_PlayCharacter2Skin7".
  std::string name =
      "FB_" + word + "Character" + std::to_string(mode) + "Skin" + std::to_string(level);
  Send(name, name);
}

void KVT_FirebaseHandler::Analytics_ProgressionEvent_StartWorking(const std::string& word, int mode,
                                                                  int level) {
  // "Start", 1, 5 gives "FB_Start_Mode_1_Level_5". An empty word gives the same name as
  // Analytics_ProgressionEvent_Level.
  std::string name =
      "FB_" + word + "_Mode_" + std::to_string(mode) + "_Level_" + std::to_string(level);
  Send(name, name);
}

void KVT_FirebaseHandler::Analytics_ProgressionEvent_CheckPoint(const std::string& word, int mode,
                                                                int level, int wayPoint,
                                                                int checkPoint) {
  // Uses one-letter tags for the four numbers: "End", 1, 5, 2, 3 gives "FB_End_M_1_L_5_W_2_C_3".
  // Reports are keyed by this exact text, so changing a tag starts a new event instead of
  // continuing the old one.
  std::string name = "FB_" + word + "_M_" + std::to_string(mode) + "_L_" + std::to_string(level) +
                     "_W_" + std::to_string(wayPoint) + "_C_" + std::to_string(checkPoint);
  Send(name, name);
}
