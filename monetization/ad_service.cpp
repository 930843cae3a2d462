/*
 * Serves adverts from two networks through one object that outlives scene changes, asking AppLovin
 * MAX first and using Google AdMob as a second source of interstitials. Awake claims the shared
 * instance and Start sets both networks going, but ads are requested only once a network has
 * reported that it is ready. From then on network events drive the cycle: a MAX load failure
 * schedules a later attempt, a successful load resets the retry count, and a dismissed ad asks for
 * its successor. A rewarded callback is stored together with an armed flag, which ties the payout
 * to the ad it was requested with.
 */
#include "monetization/ad_service.h"

#include <algorithm>
#include <cmath>

#include "monetization/ad_ui_bridge.h"
#include "monetization/remote_ad_flags.h"
#include "monetization/telemetry_sink.h"
#include "platform/sdk/ads/ad_networks.h"
#include "platform/ui/ui.h"

void Ads_Manager::Bind(MethodTable<Ads_Manager>& m) {
  // What scripts, buttons and delayed calls may call by name.
  m.Add("ShowInterstitial", &Ads_Manager::ShowInterstitial);
  m.Add("ShowAdmobInterstitial", &Ads_Manager::ShowAdmobInterstitial);
  // ShowRewardedVideo is overloaded, so the cast is needed to pick the form without arguments. The
  // form that takes a callback can't be reached by this name.
  m.Add("ShowRewardedVideo", static_cast<bool (Ads_Manager::*)()>(&Ads_Manager::ShowRewardedVideo));
  m.Add("ShowSmallBanner", &Ads_Manager::ShowSmallBanner);
  m.Add("ShowSmallBanner2", &Ads_Manager::ShowSmallBanner2);
  m.Add("ShowMediumBanner", &Ads_Manager::ShowMediumBanner);
  m.Add("HideMediumBanner", &Ads_Manager::HideMediumBanner);
  m.Add("HideSmallBanner", &Ads_Manager::HideSmallBanner);
  m.Add("HideSmallBanner2", &Ads_Manager::HideSmallBanner2);
  m.Add("ShowRewardVideo2x", &Ads_Manager::ShowRewardVideo2x);
  m.Add("LoadInterstitial", &Ads_Manager::LoadInterstitial);
  m.Add("LoadRewardedVideo", &Ads_Manager::LoadRewardedVideo);
  m.Add("LoadAdmobInterstitial", &Ads_Manager::LoadAdmobInterstitial);
  m.Add("SendPercentageEvent", &Ads_Manager::SendPercentageEvent);
  m.Add("ForceRetryMaxBanner1", &Ads_Manager::ForceRetryMaxBanner1);
  m.Add("ForceRetryMaxBanner2", &Ads_Manager::ForceRetryMaxBanner2);
  m.Add("LoadAdmobAppOpenAd", &Ads_Manager::LoadAdmobAppOpenAd);
  m.Add("LoadAdmobAppOpenAd2", &Ads_Manager::LoadAdmobAppOpenAd2);
  m.Add("LoadAdmobAppOpenAd3", &Ads_Manager::LoadAdmobAppOpenAd3);
  m.Add("ShowAdmobAppOpenAd", &Ads_Manager::ShowAdmobAppOpenAd);
  m.Add("ShowAdmobAppOpenAd2", &Ads_Manager::ShowAdmobAppOpenAd2);
  m.Add("ShowAdmobAppOpenAd3", &Ads_Manager::ShowAdmobAppOpenAd3);
  m.Add("ShowAppOpenWithCount", &Ads_Manager::ShowAppOpenWithCount);
  m.Add("ShowAppOpenWithCountForInter", &Ads_Manager::ShowAppOpenWithCountForInter);
  m.Add("ShowAppOpen", &Ads_Manager::ShowAppOpen);
  m.Add("LoadAppOpen", &Ads_Manager::LoadAppOpen);
  m.Add("setTime1ForAds", &Ads_Manager::setTime1ForAds);

  m.Field("MaxSdkKey", &Ads_Manager::MaxSdkKey);
  m.Field("LovinBanner", &Ads_Manager::LovinBanner);
  m.Field("LovinBanner2", &Ads_Manager::LovinBanner2);
  m.Field("LovinMRec", &Ads_Manager::LovinMRec);
  m.Field("LovinInterstitial", &Ads_Manager::LovinInterstitial);
  m.Field("LovinRewarded", &Ads_Manager::LovinRewarded);
  m.Field("LovinAppOpen", &Ads_Manager::LovinAppOpen);
  m.Field("_BannerPosition", &Ads_Manager::_BannerPosition);
  m.Field("_BannerPosition2", &Ads_Manager::_BannerPosition2);
  m.Field("_MRecPosition", &Ads_Manager::_MRecPosition);
  m.Field("_AdmobBannerPos", &Ads_Manager::_AdmobBannerPos);
  m.Field("_AdmobBanner2Pos", &Ads_Manager::_AdmobBanner2Pos);
  m.Field("_AdmobBannerSize", &Ads_Manager::_AdmobBannerSize);
  m.Field("_AdmobBanner2Size", &Ads_Manager::_AdmobBanner2Size);
  m.Field("panelDelay", &Ads_Manager::panelDelay);
  m.Field("fillImage", &Ads_Manager::fillImage);
  m.Field("isAdmobInitialized", &Ads_Manager::isAdmobInitialized);
  m.Field("isAdmobBannerInitialized", &Ads_Manager::isAdmobBannerInitialized);
  m.Field("admobLoadTriggered", &Ads_Manager::admobLoadTriggered);
  m.Field("interstitialRetryAttempt", &Ads_Manager::interstitialRetryAttempt);
  m.Field("rewardedRetryAttempt", &Ads_Manager::rewardedRetryAttempt);
  m.Field("isBannerShowing", &Ads_Manager::isBannerShowing);
  m.Field("isBanner2Showing", &Ads_Manager::isBanner2Showing);
  m.Field("maxBanner1Ready", &Ads_Manager::maxBanner1Ready);
  m.Field("maxBanner2Ready", &Ads_Manager::maxBanner2Ready);
  m.Field("maxBanner1EverShown", &Ads_Manager::maxBanner1EverShown);
  m.Field("maxBanner2EverShown", &Ads_Manager::maxBanner2EverShown);
  m.Field("shouldShowAdmobBanner1", &Ads_Manager::shouldShowAdmobBanner1);
  m.Field("shouldShowAdmobBanner2", &Ads_Manager::shouldShowAdmobBanner2);
  m.Field("banner1RetryAttempt", &Ads_Manager::banner1RetryAttempt);
  m.Field("banner2RetryAttempt", &Ads_Manager::banner2RetryAttempt);
  m.Field("lastMaxBanner1RecreateTime", &Ads_Manager::lastMaxBanner1RecreateTime);
  m.Field("lastMaxBanner2RecreateTime", &Ads_Manager::lastMaxBanner2RecreateTime);
  m.Field("isMRecShowing", &Ads_Manager::isMRecShowing);
  m.Field("currentOccurrance", &Ads_Manager::currentOccurrance);
  m.Field("randomPercentage", &Ads_Manager::randomPercentage);
}

// ---------------------------------------------------------------------------------------

AppLovinMax& Ads_Manager::Max() { return AdNetworks::Current().max(); }
// The network is looked up on each call instead of being kept in a field. RemoveNetworkHandlers
// takes another path, through FindService, because the runtime may already be gone when it runs.
GoogleAdMob& Ads_Manager::Admob() { return AdNetworks::Current().admob(); }

bool Ads_Manager::Online() {
  return Application::internetReachability() != NetworkReachability::NotReachable;
}

// Sets fixed values instead of restoring earlier ones: sound on and time scale 1, whatever was in
// force before the ad. A pause or slow motion set elsewhere ends here too.
void Ads_Manager::ResumeGame() {
  SetAudioListenerPaused(false);
  Time::SetTimeScale(1.0f);
}

void Ads_Manager::Awake() {
  Time::SetTimeScale(1.0f);
  Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
  // The first copy to wake keeps the role. A later one, for instance from a scene that is loaded
  // again, destroys its object and returns before it can touch the shared ad state, though the
  // time scale and sleep setting above have already been applied.
  if (instance && instance.get().get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance = Ref<Ads_Manager>(this);
  DontDestroyOnLoad(gameObject());
  adsStatus = AdType::Ads;
  // A device reporting exactly 1024 still drops to quality level 0; one reporting 1025 keeps its
  // level.
  if (SystemInfo::systemMemorySize() <= 1024) QualitySettings::SetQualityLevel(0, true);
  SetBannerPos(_AdmobBannerPos);
  SetBanner2Pos(_AdmobBanner2Pos);
  // Small leaves the switch and gets the standard banner, as does a scene value that matches no
  // case.
  auto sizeOf = [](BannerSize s) {
    switch (s) {
      case BannerSize::Smart:
        return AdmobAdSize::SmartBanner();
      case BannerSize::LeaderBoard:
        return AdmobAdSize::Leaderboard();
      case BannerSize::Adaptive:
        return AdmobAdSize::AnchoredAdaptive(-1);  // full screen width, current orientation
      case BannerSize::Small:
        break;
    }
    return AdmobAdSize::Banner();
  };
  bannerSize = sizeOf(_AdmobBannerSize);
  banner2Size = sizeOf(_AdmobBanner2Size);
}

void Ads_Manager::Start() {
  if (instance.get().get() != this) return;  // a second copy on its way out
  randomPercentage = Random::Range(1, 100);
  // The delayed call is made by name, so the text must match an entry in Bind.
  Invoke("SendPercentageEvent", 4.0f);
  OppenApp_Not_Shown = false;
  InitializeMaxlovin();
}

// A duplicate destroyed in Awake never reached InitializeMaxlovin, so it has no handlers to
// remove, and the instance check stops it from clearing the reference to the surviving object.
void Ads_Manager::OnDestroy() {
  if (registeredHandlers_) RemoveNetworkHandlers();
  if (instance.get().get() == this) instance = Ref<Ads_Manager>();
}

void Ads_Manager::RemoveNetworkHandlers() {
  Runtime* rt = Runtime::Current();
  AdNetworks* networks = rt ? rt->FindService<AdNetworks>() : nullptr;
  if (!networks) return;  // the runtime is going: nothing left to fire
  AppLovinMax& max = networks->max();
  max.sdkInitialized.Remove(this);
  // Goes through every ad format, including those this object may not have subscribed to, so that
  // no handler registered under this owner stays behind.
  for (int f = 0; f < kAdFormatCount; ++f) {
    auto& e = max.Events(static_cast<AdFormat>(f));
    e.loaded.Remove(this);
    e.loadFailed.Remove(this);
    e.displayed.Remove(this);
    e.displayFailed.Remove(this);
    e.clicked.Remove(this);
    e.hidden.Remove(this);
    e.revenuePaid.Remove(this);
    e.receivedReward.Remove(this);
  }
  registeredHandlers_ = false;
}

// ---- Start-up ---------------------------------------------------------------------------

void Ads_Manager::InitializeMaxlovin() {
  AppLovinMax& max = Max();
  max.SetHasUserConsent(true);
  Debug::Log("Initial Max AppLovin");
  // The callbacks capture this reference and test it before use, because a network may answer
  // after the object has been destroyed.
  Ref<Ads_Manager> self(this);
  // Set before the first handler is added, so OnDestroy cleans up even if start-up gets no further
  // than this.
  registeredHandlers_ = true;
  // Removing before adding keeps a single handler per owner if the set-up runs again. The event
  // blocks further down follow the same pattern.
  max.sdkInitialized.Remove(this);
  max.sdkInitialized.Add(this, [self](const MaxSdkConfiguration&) {
    if (self) self->OnMaxInitialized();
  });
  max.SetSdkKey(MaxSdkKey);
  max.InitializeSdk();
  LoadAllAds();
}

void Ads_Manager::LoadAllAds() {
  Debug::Log("QZ >> Admob:LoadAllAds");
  InitializeAdmob();
}

void Ads_Manager::InitializeAdmob() {
  Debug::Log("QZ >> Admob:InitializeAdmob");
  Ref<Ads_Manager> self(this);
  Admob().Initialize([self](const AdmobAdapterStatusMap& adapters) {
    if (self) self->OnAdmobInitialized(adapters);
  });
}

// Each format is set up before its first load, so that the outcome finds its handlers in place.
// Rewarded ads have no load call here because InitializeRewardedAds ends with one. App-open ads
// take part only when UseMaxAppOpen is on.
void Ads_Manager::OnMaxInitialized() {
  Debug::Log("InitSuccess");
  InitializeSmallBanner();
  if (KVT_AdIDs::UseMaxAppOpen) InitializeAppOppen();
  InitializeMediumBanner();
  InitializeInterstitialAds();
  if (KVT_AdIDs::UseMaxAppOpen) LoadAppOpen();
  LoadMediumBanner();
  LoadInterstitial();
  InitializeRewardedAds();
}

// Adapters report one by one, and only the ready ones are passed on. AdMob loading therefore
// starts from a matching adapter name and not from the mere arrival of this callback.
void Ads_Manager::OnAdmobInitialized(const AdmobAdapterStatusMap& adapters) {
  Debug::Log("QZ >> Admob:Initialized");
  for (const auto& [name, status] : adapters) {
    if (!status.ready) {
      Debug::Log("QZ >> Adapter: " + status.description + " not ready.Name=" + name);
    } else {
      Debug::Log("QZ >> Adapter: " + name + " is initialized.");
      MediationAdapterConsent(name);
    }
  }
}

void Ads_Manager::MediationAdapterConsent(const std::string& AdapterClassname) {
  Debug::Log("QZ >> AdapterClassname = " + AdapterClassname);
  // The match is a case-sensitive substring test, so a longer class name that ends in MobileAds
  // passes, while the adapter of another network leaves AdMob switched off.
  if (AdapterClassname.find("MobileAds") == std::string::npos) return;
  Debug::Log("QZ >> Matched MobileAds");
  Debug::Log("QZ >> Admob consent is send");
  // Opens the gate that LoadAdmobInterstitial and ShowAdmobInterstitial test. It has to come
  // before the loads below, since LoadAdmobInterstitial returns at once while it is false.
  isAdmobInitialized = true;
  isAdmobBannerInitialized = true;
  if (KVT_AdIDs::UseAdmobBanner) Debug::Log("QZ >> Admob:BannerLoading2");
  // The first loads are started once per object. A second matching adapter, or a repeated report,
  // gets no further than this.
  if (admobLoadTriggered) return;
  admobLoadTriggered = true;
  if (KVT_AdIDs::UseadmobAppOpen) {
    LoadAdmobAppOpenAd();
    // Spreads the app-open requests over time. With a count of 2, the second goes out after 0.8 s;
    // with 3 or more, the second follows after 0.5 s and the third after 1 s. A count of 1 or less
    // leaves just the immediate one.
    if (KVT_AdIDs::App_open_count == 2) {
      Invoke("LoadAdmobAppOpenAd2", 0.8f);
    } else if (KVT_AdIDs::App_open_count > 2) {
      Invoke("LoadAdmobAppOpenAd2", 0.5f);
      Invoke("LoadAdmobAppOpenAd3", 1.0f);
    }
  }
  if (KVT_AdIDs::UseAdmobInter) LoadAdmobInterstitial();
}

// ---- What the rest of the game calls -------------------------------------------------

void Ads_Manager::ShowInterstitial() {
  if (!KVT_AdIDs::IfUseInetstitial || !Online()) return;
  Debug::Log("Inters AppLovin Show Call");
  if (Max().IsInterstitialReady(LovinInterstitial)) {
    Debug::Log("Inters AppLovin Will Display");
    Max().ShowInterstitial(LovinInterstitial);
    return;
  }
  if (IsInterstitialAdReady()) {
    ShowAdmobInterstitial();
  } else {
    LoadAdmobInterstitial();
  }
  Debug::Log("Inters AppLovin Not Loaded");
  LoadInterstitial();
}

// This and ShowInterstitial call each other, but they can't loop: this one hands over only when
// the AdMob ad is not ready, and the other calls back only when it is.
void Ads_Manager::ShowAdmobInterstitial() {
  if (Prefs::GetInt("Hack") == 1) return;
  if (!KVT_AdIDs::IfUseInetstitial || !isAdmobInitialized || adsStatus == AdType::NoAds) return;
  // Being offline changes just the log text here. An ad that is already loaded is still shown,
  // while the fallback to ShowInterstitial returns without doing anything.
  Debug::Log(Online() ? "QZ >> Admob:iad:ShowCall" : "QZ >> Admob:iad:ShowCall:Offline");
  if (IsInterstitialAdReady()) {
    Debug::Log("QZ >> Admob:iad:WillDisplay");
    // Logged before Show, so it counts attempts to display. The matching MAX event is logged on
    // dismissal.
    Telemetry::Sink().LogEvent("interstitial_shown_admob_dw", {});
    interstitialAd->Show();
  } else {
    ShowInterstitial();
    Debug::Log("QZ >> Admob:Interstitial Ad No Inventory.");
  }
}

// The callback is kept only if an ad is ready. When offline or without a loaded ad it is dropped
// and the caller isn't told, so a caller that needs to know should check IsRewardedAdReady first.
void Ads_Manager::ShowRewardedVideo(RewardUserDelegate callback) {
  if (!Online()) return;
  Debug::Log("Reward AppLovin Show Call");
  if (Max().IsRewardedAdReady(LovinRewarded)) {
    Debug::Log("Reward AppLovin Will Display");
    // Stored and armed before the ad is shown, so that the reward event finds both in place
    // however soon it arrives.
    NotifyReward = std::move(callback);
    rewardArmed_ = true;
    Max().ShowRewardedAd(LovinRewarded);
  } else {
    Debug::Log("Reward AppLovin Not Loaded");
    LoadRewardedVideo();
  }
}

// True means that an ad was handed to MAX, not that it was watched to the end.
bool Ads_Manager::ShowRewardedVideo() {
  if (!Online()) return false;
  if (!Max().IsRewardedAdReady(LovinRewarded)) {
    LoadRewardedVideo();
    return false;
  }
  // NotifyReward may still hold the callback of an earlier ad. Disarming keeps this ad from paying
  // that reward again.
  rewardArmed_ = false;  // nobody asked for a reward with this one
  Max().ShowRewardedAd(LovinRewarded);
  return true;
}

bool Ads_Manager::IsRewardedAdReady() const { return Max().IsRewardedAdReady(LovinRewarded); }

void Ads_Manager::ShowRewardVideo2x(bool ShowMediumBannerAfterVideo) {
  if (ShowMediumBannerAfterVideo) HideMediumBanner();
}

// A call made before the banner has loaded is dropped, not queued, so the caller has to ask again
// later. ShowSmallBanner2 works the same way for the second banner.
void Ads_Manager::ShowSmallBanner() {
  if (!KVT_AdIDs::IfUseSmallBanner || !Online() || !IsMaxSmallBanner1Loaded()) return;
  Debug::Log("Show Banner");
  Max().ShowBanner(LovinBanner);
  maxBanner1EverShown = true;
}

void Ads_Manager::ShowSmallBanner2() {
  if (!KVT_AdIDs::IfUseSmallBanner || !Online() || !IsMaxSmallBanner_2Loaded()) return;
  Debug::Log("Show Banner2");
  Max().ShowBanner(LovinBanner2);
  maxBanner2EverShown = true;
}

void Ads_Manager::ShowMediumBanner() {
  // isMRecShowing is a precondition here, not a result: neither this method nor HideMediumBanner
  // changes it, so it must have been set elsewhere before the ad can appear.
  if (!KVT_AdIDs::IfUseMRec || !Online() || !isMRecShowing) return;
  Debug::Log("Show MRec AppLovin");
  Max().ShowMRec(LovinMRec);
}

void Ads_Manager::HideMediumBanner() {
  Debug::Log("Hide MRec AppLovin");
  Max().HideMRec(LovinMRec);
}

// ---- MAX interstitial --------------------------------------------------------------------

namespace {
// 2, 4, 8, 16, 32, 64, then 64 for every further failure.
float BackoffSeconds(int attempt) {
  return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}
}  // namespace

// Connects the life cycle of the MAX interstitial. Loading isn't started here; OnMaxInitialized
// does that once these handlers are in place.
void Ads_Manager::InitializeInterstitialAds() {
  Debug::Log("Initial Inters AppLovin");
  auto& e = Max().Events(AdFormat::Interstitial);
  Ref<Ads_Manager> self(this);
  e.loaded.Remove(this);
  e.loaded.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Debug::Log("Interstitial loaded");
    self->interstitialRetryAttempt = 0;
  });
  e.loadFailed.Remove(this);
  e.loadFailed.Add(this, [self](const std::string&, const MaxErrorInfo& error) {
    if (!self) return;
    // Failures in a row are counted until a load succeeds, which sets the count back to 0 and so
    // the next wait back to 2 s.
    self->interstitialRetryAttempt += 1;
    float delay = BackoffSeconds(self->interstitialRetryAttempt);
    Debug::Log("Interstitial failed to load with error code: " + error.code);
    self->Invoke("LoadInterstitial", delay);
  });
  e.displayFailed.Remove(this);
  e.displayFailed.Add(this,
                      [self](const std::string&, const MaxErrorInfo& error, const MaxAdInfo&) {
                        if (!self) return;
                        Debug::Log("Interstitial failed to display with error code: " + error.code);
                        // A failed display asks for a new ad at once. The growing delay applies to
                        // failed loads alone.
                        self->LoadInterstitial();
                      });
  e.clicked.Remove(this);
  e.clicked.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (self) Debug::Log("Interstitial Ad is Clicked");
  });
  e.hidden.Remove(this);
  e.hidden.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Telemetry::Sink().LogEvent("interstitial_shown_max_dw", {});
    Debug::Log("Interstitial dismissed");
    // Play is resumed before anything else is requested. The app-open attempt comes afterwards, so
    // a pause that it may set isn't undone by this call.
    ResumeGame();
    self->LoadInterstitial();
    OppenApp_Not_Shown = true;
    self->ShowAppOpenWithCountForInter();
    // Raised after the app-open attempt, so this ad isn't yet counted while that attempt is made.
    // Dismissed rewarded ads raise the same counter.
    self->currentOccurrance += 1;
  });
  e.revenuePaid.Remove(this);
  e.revenuePaid.Add(this, [self](const std::string& unit, const MaxAdInfo& info) {
    if (self) self->OnAdRevenuePaidEvent(unit, info);
  });
}

// Offline, no request is sent and so no load event follows. A retry that falls due then ends the
// chain, and loading resumes when something else asks, such as ShowInterstitial once the network
// is back.
void Ads_Manager::LoadInterstitial() {
  if (!Online()) return;
  Debug::Log("Load Inters AppLovin");
  Max().LoadInterstitial(LovinInterstitial);
}

// ---- AdMob interstitial ------------------------------------------------------------------

bool Ads_Manager::IsInterstitialAdReady() const {
  // Holding an ad isn't enough, because one that has already been shown can stay in the pointer
  // until it is replaced. CanShowAd tells the two apart.
  return interstitialAd && interstitialAd->CanShowAd();
}

void Ads_Manager::LoadAdmobInterstitial() {
  if (!isAdmobInitialized) return;
  if (IsInterstitialAdReady()) return;
  // The Loading status allows one request at a time. It is set before the request goes out and is
  // replaced when OnAdmobInterstitialLoaded gets the result, whether that is an ad or a failure.
  if (iAdStatus != AdLoadingStatus::Loading && adsStatus == AdType::Ads &&
      KVT_AdIDs::UseAdmobInter && Online()) {
    Debug::Log("QZ >> Admob: inter ad :LoadRequest");
    iAdStatus = AdLoadingStatus::Loading;
    LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
  }
}

void Ads_Manager::LoadInterAd(const std::string& ID) {
  // LoadAdmobInterstitial returns early while the held ad can be shown, so on that path the ad
  // released here is a spent one.
  if (interstitialAd) DestroyInterstitialAd();
  Ref<Ads_Manager> self(this);
  Admob().LoadInterstitial(
      ID, CreateAdRequest(),
      [self](std::shared_ptr<AdmobFullScreenAd> ad, std::optional<AdmobError> error) {
        if (self) self->OnAdmobInterstitialLoaded(std::move(ad), error);
      });
}

void Ads_Manager::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  Debug::Log("QZ >> Admob:Interstitial Ad Destroyed.");
  // Releasing an AdMob interstitial also gives an app-open ad its turn. After a dismissal the path
  // runs from the closed handler through LoadAdmobInterstitial and LoadInterAd to this call, so
  // destroying an ad is more than clean-up.
  ShowAppOpenWithCountForInter();
  interstitialAd->Destroy();
  interstitialAd.reset();
}

void Ads_Manager::OnAdmobInterstitialLoaded(std::shared_ptr<AdmobFullScreenAd> ad,
                                            std::optional<AdmobError> error) {
  // An error and a missing ad end the same way: NoInventory is not Loading, so a later call may
  // try again. Unlike with MAX, no timed retry is scheduled.
  if (error) {
    iAdStatus = AdLoadingStatus::NoInventory;
    Debug::Log("QZ >> Admob:Interstitial Ad failed to load with error: " + error->GetMessage());
    return;
  }
  if (!ad) {
    iAdStatus = AdLoadingStatus::NoInventory;
    Debug::Log("QZ >> Admob:Interstitial Ad failed to load.");
    return;
  }
  iAdStatus = AdLoadingStatus::Loaded;
  Debug::Log("QZ >> Admob:Interstitial Ad loaded.");
  interstitialAd = ad;
  Ref<Ads_Manager> self(this);
  // The ad owns the handlers set below. Capturing the shared pointer in one of them would make the
  // ad keep itself alive, so the paid handler holds a weak one.
  std::weak_ptr<AdmobFullScreenAd> weak = ad;
  std::string unit = ADMOB_ID.ADMOB_INTERTITIAL_AD_ID;
  ad->OnAdFullScreenContentOpened = [] {
    iAdStatus = AdLoadingStatus::NotLoaded;
    Debug::Log("QZ >> Admob:Interstitial Ad open.");
  };
  ad->OnAdFullScreenContentClosed = [self] {
    // Cleared before the reload, because LoadAdmobInterstitial sets Loading. Clearing it
    // afterwards would wipe that status and let a second request start alongside the first.
    iAdStatus = AdLoadingStatus::NotLoaded;
    if (self) self->LoadAdmobInterstitial();
    Debug::Log("QZ >> Admob: Interstitial Ad closed.");
    OppenApp_Not_Shown = true;
  };
  ad->OnAdImpressionRecorded = [] {
    Debug::Log("QZ >> Admob:Interstitial Ad recorded an impression.");
  };
  ad->OnAdClicked = [] {
    Debug::Log("QZ >> Admob:Interstitial Ad recorded a click.");
    OppenApp_Not_Shown = true;
  };
  ad->OnAdFullScreenContentFailed = [](const AdmobError& e) {
    Debug::Log("QZ >> Admob:Interstitial Ad failed to show with error: " + e.GetMessage());
  };
  ad->OnAdPaid = [self, weak, unit](const AdmobAdValue& value) {
    Debug::Log(text::Format("{0} (currency: {1}, value: {2}",
                            "Interstitial ad received a paid event.", value.currencyCode,
                            value.valueMicros));
    // The ad may have been released by the time the payment is reported. The revenue is then still
    // passed on, just without an adapter name.
    auto held = weak.lock();
    if (self) {
      self->OnAdmobAdRevenuePaidEvent(
          value, held ? held->GetResponseInfo().loadedAdapter : std::nullopt, unit, "Interstitial");
    }
  };
}

// ---- MAX rewarded ------------------------------------------------------------------------

void Ads_Manager::InitializeRewardedAds() {
  Debug::Log("Initial Reward AppLovin");
  auto& e = Max().Events(AdFormat::Rewarded);
  Ref<Ads_Manager> self(this);
  e.loaded.Remove(this);
  e.loaded.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Debug::Log("Rewarded ad loaded");
    self->rewardedRetryAttempt = 0;
  });
  e.loadFailed.Remove(this);
  e.loadFailed.Add(this, [self](const std::string&, const MaxErrorInfo& error) {
    if (!self) return;
    self->rewardedRetryAttempt += 1;
    float delay = BackoffSeconds(self->rewardedRetryAttempt);
    Debug::Log("Rewarded ad failed to load with error code: " + error.code);
    // Runs on each failed load, including background retries, so it lifts whatever pause is in
    // force at that moment.
    ResumeGame();
    self->Invoke("LoadRewardedVideo", delay);
  });
  e.displayFailed.Remove(this);
  e.displayFailed.Add(this,
                      [self](const std::string&, const MaxErrorInfo& error, const MaxAdInfo&) {
                        if (!self) return;
                        self->rewardArmed_ = false;
                        Debug::Log("Rewarded ad failed to display with error code: " + error.code);
                        self->LoadRewardedVideo();
                      });
  e.clicked.Remove(this);
  e.clicked.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Debug::Log("Rewarded ad clicked");
    OppenApp_Not_Shown = true;
    ResumeGame();
  });
  e.hidden.Remove(this);
  e.hidden.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    // Ends the claim on the reward: a reward event arriving after the dismissal runs no callback.
    self->rewardArmed_ = false;
    Telemetry::Sink().LogEvent("rewarded_video_shown_dw", {});
    Debug::Log("Rewarded ad dismissed");
    OppenApp_Not_Shown = true;
    ResumeGame();
    self->LoadRewardedVideo();
    long long every = KVT_AdIDs::AppOpenAfterRewardedOccurance;
    // The zero test must come before the remainder, which would otherwise divide by zero. With an
    // interval of 3, counts 0, 3 and 6 bring an app-open ad and 4 does not. Dismissed MAX
    // interstitials move the count as well.
    if (KVT_AdIDs::IfNeedAppOpen && every != 0 && self->currentOccurrance % every == 0) {
      self->ShowAdmobAppOpenAd();
    }
    self->currentOccurrance += 1;
  });
  e.receivedReward.Remove(this);
  e.receivedReward.Add(this, [self](const std::string&, const MaxReward&, const MaxAdInfo&) {
    if (!self) return;
    // The callback stays stored; it runs once, for the ad it was shown with.
    if (self->rewardArmed_ && NotifyReward.get()) {
      // Disarmed before the callback runs, since the callback may show another rewarded ad and arm
      // it. Clearing the flag afterwards would cancel that new reward.
      self->rewardArmed_ = false;
      // Works on a copy, so that the function being run stays intact if it stores a new callback
      // in NotifyReward.
      RewardUserDelegate callback = NotifyReward.get();
      callback();
    }
    // Logged for each reward event, including those of ads shown without a callback.
    Telemetry::Sink().LogEvent("rewarded_video_completed_dw", {});
    Debug::Log("Rewarded ad received reward");
    ResumeGame();
  });
  e.revenuePaid.Remove(this);
  e.revenuePaid.Add(this, [self](const std::string& unit, const MaxAdInfo& info) {
    if (self) self->OnAdRevenuePaidEventRewarded(unit, info);
  });
  // The first request goes out only now, when its loaded and failed handlers are attached.
  LoadRewardedVideo();
}

// As with interstitials, being offline ends a retry chain without an event. The next
// ShowRewardedVideo call made online starts loading again if no ad is ready.
void Ads_Manager::LoadRewardedVideo() {
  if (!Online()) return;
  Debug::Log("Load Reward AppLovin");
  Max().LoadRewardedAd(LovinRewarded);
}

void Ads_Manager::SendPercentageEvent() {
  // The count is part of the event name, not a parameter: a count of 3 sends
  // first_app_open_called_times_3_dw. It is read when the delayed call runs, so a change made
  // since Start is included.
  Telemetry::Sink().LogEvent(
      "first_app_open_called_times_" + std::to_string(KVT_AdIDs::App_open_count.get()) + "_dw", {});
}
