#pragma once
// Starts analytics and remote configuration once per run, registers the in-app defaults,
// fetches the remote values and copies them into KVT_AdIDs; also sends the game's analytics
// events. Created in the start screen and kept across scene loads; a second copy destroys
// itself.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/remote_config/remote_config_service.h"

class KVT_FirebaseHandler : public Behaviour {
 public:
  static inline RunStatic<Ref<KVT_FirebaseHandler>> Instance{"KVT_FirebaseHandler.Instance"};
  static inline RunStatic<bool> FetchDataComplete{"KVT_FirebaseHandler.FetchDataComplete", false};

  // ---- The key each value is fetched under ----
  std::string AppOpenAfterRewardedOccurance = "AppOpenAfterRewardedOccurance";
  std::string idle_ad_time = "idle_ad_time";
  std::string App_open_percent = "App_open_percent";
  std::string App_open_percent_For_Inter = "percent_For_Inter";
  std::string App_open_count = "App_open_count";
  std::string App_open_count_For_InterCross = "App_open_count_For_InterCross";
  std::string restart_Count = "restart_count";
  std::string IfNeedAppOpen = "IfNeedAppOpen";
  std::string IfneedBanner = "IfneedBanner";
  std::string Ifsend_admob_duplicate_revenue = "Ifsend_admob_duplicate_revenue";
  std::string Ifsend_max_duplicate_revenue = "Ifsend_max_duplicate_revenue";
  std::string UseSmallBannerFullGame = "banner";
  std::string UseMRecFullGame = "MRec";
  std::string UseInetstitialFullGame = "Interstitial";
  std::string UseAppOpenFullGame = "UseOppenAppAds";
  std::string IntersitialCount = "IntersitialCount";
  std::string isFirstIntersitialMax = "isFirstIntersitialMax";
  std::string isSecondIntersitialMax = "isSecondIntersitialMax";
  std::string isThirdIntersitialMax = "isThirdIntersitialMax";
  std::string isFourthIntersitialMax = "isFourthIntersitialMax";
  std::string isFifthIntersitialMax = "isFifthIntersitialMax";
  std::string isSixthIntersitialMax = "isSixthIntersitialMax";
  std::string isSeventhIntersitialMax = "isSeventhIntersitialMax";
  std::string showAppOpenBeforeInter = "showAppOpenBeforeInter";
  std::string UseadmobAppOpen = "UseadmobAppOpen";
  std::string UseMaxAppOpen = "UseMaxAppOpen";
  std::string UseAppOpenOnSplash = "UseAppOpenOnSplash";
  std::string UseAdmobBanner = "UseAdmobBanner";
  std::string UseAdmobInter = "UseAdmobInter";
  std::string revenue_multiplier = "revenue_multiplier";

  // ---- Working state ----
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;
  bool isFirebaseRemoteConfigInit = false;

  static void Bind(MethodTable<KVT_FirebaseHandler>& m);

  void Awake() override;
  void Start() override;

  // ---- Start-up chain ----
  void initializeFB();
  void InitializeFirebase();
  void InitRemoteConfig();
  Routine FetchRemoteData();
  void FetchDataAsync();
  void FetchComplete(const TaskOutcome& fetchTask);
  void StoreRemoteValues();

  // ---- Analytics events ----
  void DesignEvent(const std::string& world);
  // The same with parameters, for callers that have some (the ad service's telemetry sink).
  void DesignEvent(const std::string& world, std::vector<AnalyticsParameter> parameters);
  void Analytics_DesignEvent(const std::string& _event);
  void Analytics_ProgressionEvent_Mode(const std::string& world, int mode);
  void LogEventPlay(const std::string& world);
  void Analytics_ProgressionEvent_Level(int mode, int level);
  void Analytics_ProgressionEvent_GamePlay(const std::string& word, int mode, int level);
  void Analytics_ProgressionEvent_StartWorking(const std::string& word, int mode, int level);
  void Analytics_ProgressionEvent_CheckPoint(const std::string& word, int mode, int level,
                                             int wayPoint, int checkPoint);
  void RewardedVideoComppleteEvent() {}
  void OnRewardedVideoDisplayEvent() {}

 private:
  void OnDependencies(DependencyStatus status);
  // Sends `name` and logs `logged`, only while analytics runs.
  void Send(const std::string& name, const std::string& logged,
            std::vector<AnalyticsParameter> parameters = {});
  bool duplicate_ = false;
};
