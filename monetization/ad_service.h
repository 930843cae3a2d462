/*
 * Declares the single scene component that holds ad state for both networks: statics reachable
 * without an object, and fields that belong to one object. Account ids, the delay panel and its
 * fill image are plain fields filled from outside before Awake runs. The public app-open methods
 * come in sets of three that forward to one private worker taking a slot number. Loading is
 * asynchronous: a callback stores the ad handle, and an availability test later decides between
 * showing that ad and requesting another.
 */
#pragma once
// The ad service: the one object menus, dialogs and gameplay controllers ask for
// interstitials, rewarded videos and banners. It drives AppLovin MAX (interstitial, rewarded,
// two small banners, medium rectangle, optional app-open) and Google AdMob (second
// interstitial source, replacement banners, app-open ads), retries with back-off, falls back
// from one network to the other and follows the remote ad flags. Created at start-up, kept
// across scene loads; a second copy destroys itself.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/ads/applovin_max.h"
#include "platform/sdk/ads/google_admob.h"

// A forward declaration is enough because Image is named here only inside a Ref; code that touches
// the image itself has to include the UI header.
class Image;

enum class AdLoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
// A switch rather than a kind of ad: the guarded AdMob app-open loads and shows go ahead only
// while the shared status is Ads.
enum class AdType { NoAds = 0, Ads = 1 };
enum class BannerSize { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };
enum class BannerPos {
  Top = 0,
  TopLeft = 1,
  TopRight = 2,
  Bottom = 3,
  BottomLeft = 4,
  BottomRight = 5
};

// The AdMob ids of the game's account (configuration, empty until set).
struct AdmobId {
  // The member order is part of the contract: AdsConfig::ApplyTo fills this struct from a
  // positional brace list. Every member is a string, so swapping two of them would still compile
  // and would send ids to the wrong placements.
  std::string ADMOB_APP_ID;
  std::string ADMOB_BANNER_AD_ID;
  std::string ADMOB_BANNER2_AD_ID;
  std::string ADMOB_INTERTITIAL_AD_ID;
  std::string ADMOB_AppOpen_AD_ID;
  std::string ADMOB_AppOpen_AD_ID2;
  std::string ADMOB_AppOpen_AD_ID3;
};

class Ads_Manager : public Behaviour {
 public:
  using RewardUserDelegate = std::function<void()>;

  // ---- Shared state ----
  static inline RunStatic<Ref<Ads_Manager>> instance{"Ads_Manager.instance"};
  // Starts as NoAds, so the guarded loads and shows of the AdMob app-open slots return at once
  // until this becomes Ads.
  static inline RunStatic<AdType> adsStatus{"Ads_Manager.adsStatus", AdType::NoAds};
  static inline RunStatic<AdLoadingStatus> iAdStatus{"Ads_Manager.iAdStatus",
                                                     AdLoadingStatus::NotLoaded};
  static inline RunStatic<AdLoadingStatus> smallBannerStatus{"Ads_Manager.smallBannerStatus",
                                                             AdLoadingStatus::NotLoaded};
  static inline RunStatic<AdLoadingStatus> smallBanner_2Status{"Ads_Manager.smallBanner_2Status",
                                                               AdLoadingStatus::NotLoaded};
  // Only half of the answer to whether a banner can be shown: the flag is static while the view
  // belongs to the object, so IsAdmobSmallBannerReady tests both.
  static inline RunStatic<bool> isSmallBannerLoaded{"Ads_Manager.isSmallBannerLoaded", false};
  static inline RunStatic<bool> isSmallBanner_2Loaded{"Ads_Manager.isSmallBanner_2Loaded", false};
  static inline RunStatic<RewardUserDelegate> NotifyReward{"Ads_Manager.NotifyReward"};
  // Set when an app-open ad closes and cleared by the next pass through OnApplicationPause, which
  // then shows nothing. Without it, the return to the game caused by closing one ad could open the
  // next.
  static inline RunStatic<bool> OppenApp_Not_Shown{"Ads_Manager.OppenApp_Not_Shown", false};
  // True until the first app-open ad has loaded. While it is true, OnApplicationPause shows no
  // app-open ad, which leaves the first one to the start-up path.
  static inline RunStatic<bool> firstOpen{"Ads_Manager.firstOpen", true};
  // UTC time at which the five-second app-open gap last began. The minimum date makes the first
  // check pass, however early it comes.
  static inline RunStatic<DateTime> TimeForAppOpenAds{"Ads_Manager.TimeForAppOpenAds",
                                                      DateTime::MinValue()};

  // ---- Scene data (account ids come from data/game_config.json) ----
  std::string MaxSdkKey;
  std::string LovinBanner;
  std::string LovinBanner2;
  std::string LovinMRec;
  std::string LovinInterstitial;
  std::string LovinRewarded;
  std::string LovinAppOpen;
  MaxViewPosition _BannerPosition = MaxViewPosition::TopRight;
  MaxViewPosition _BannerPosition2 = MaxViewPosition::TopLeft;
  MaxViewPosition _MRecPosition = MaxViewPosition::BottomLeft;
  BannerPos _AdmobBannerPos = BannerPos::TopRight;
  BannerPos _AdmobBanner2Pos = BannerPos::TopLeft;
  BannerSize _AdmobBannerSize = BannerSize::Small;
  BannerSize _AdmobBanner2Size = BannerSize::Small;
  AdmobId ADMOB_ID;
  // AdsHelper shows and hides this panel and tests the Ref on each use, so a manager without a
  // panel still runs its ads.
  Ref<GameObject> panelDelay;
  Ref<Image> fillImage;

  // ---- Working state ----
  bool isAdmobInitialized = false;
  bool isAdmobBannerInitialized = false;
  bool admobLoadTriggered = false;
  std::shared_ptr<AdmobFullScreenAd> interstitialAd;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  bool isBannerShowing = false;
  bool isBanner2Showing = false;
  // Kept by the service itself, and what IsMaxSmallBanner1Loaded reports; the SDK is not asked.
  bool maxBanner1Ready = false;
  bool maxBanner2Ready = false;
  bool maxBanner1EverShown = false;
  bool maxBanner2EverShown = false;
  bool shouldShowAdmobBanner1 = false;
  bool shouldShowAdmobBanner2 = false;
  int banner1RetryAttempt = 0;
  int banner2RetryAttempt = 0;
  float lastMaxBanner1RecreateTime = -999.0f;
  float lastMaxBanner2RecreateTime = -999.0f;
  bool isMRecShowing = false;
  AdmobAdPosition AdmobBannerPos = AdmobAdPosition::TopRight;
  AdmobAdPosition AdmobBanner2Pos = AdmobAdPosition::TopLeft;
  AdmobAdSize bannerSize = AdmobAdSize::Banner();
  AdmobAdSize banner2Size = AdmobAdSize::Banner();
  std::shared_ptr<AdmobBannerView> banner;
  std::shared_ptr<AdmobBannerView> banner2;
  // Null until a load succeeds, and null again once the slot is destroyed. The ad's own callbacks
  // must not hold a shared pointer to it, or it would keep itself alive.
  std::shared_ptr<AdmobFullScreenAd> appOpenAd;
  std::shared_ptr<AdmobFullScreenAd> appOpenAd2;
  std::shared_ptr<AdmobFullScreenAd> appOpenAd3;
  // 4 * 3600 = 14400 seconds, added to the local time whenever an app-open load succeeds.
  static constexpr double APPOPEN_TIMEOUT = 4 * 3600.0;  // seconds
  // One time for all three slots, compared with DateTime::Now; keep both sides on local time,
  // unlike TimeForAppOpenAds, which is UTC.
  DateTime appOpenExpireTime;
  int currentOccurrance = 1;
  // Compared with the remote percentage in ShowAppOpenSequence. At its initial 0, a percentage of
  // 0 or more is not below it, so the remote count decides how many ads are shown.
  int randomPercentage = 0;
  static constexpr int MaxFailsBeforeFallback = 2;

  static void Bind(MethodTable<Ads_Manager>& m);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The background handler: true when the app leaves the foreground, false on return.
  void OnApplicationPause(bool pause) override;

  // ---- What the rest of the game calls ----
  void ShowInterstitial();
  // AdsHelper calls this for a placement whose flag is false; a true flag leads to
  // ShowInterstitial instead.
  void ShowAdmobInterstitial();
  void ShowRewardedVideo(RewardUserDelegate callback);
  void ShowSmallBanner();
  void ShowSmallBanner2();
  void ShowMediumBanner();
  void HideMediumBanner();

  // ---- Mediation ----
  void InitializeMaxlovin();
  void LoadAllAds();
  void InitializeAdmob();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void LoadAdmobInterstitial();
  void LoadInterAd(const std::string& ID);
  void DestroyInterstitialAd();
  bool IsInterstitialAdReady() const;
  // Another name for IsInterstitialAdReady, so the two cannot disagree.
  bool IsInterstitialAdAvailable() const { return IsInterstitialAdReady(); }
  void InitializeRewardedAds();
  void LoadRewardedVideo();
  // Shows a ready rewarded video without a callback of its own; true when one was shown.
  bool ShowRewardedVideo();
  bool IsRewardedAdReady() const;
  void ShowRewardVideo2x(bool ShowMediumBannerAfterVideo);
  // A default request with nothing set on it, built afresh for each load, so no state passes from
  // one request to the next.
  AdmobAdRequest CreateAdRequest() const { return AdmobAdRequest{}; }
  void SendPercentageEvent();

  // ---- Banners and medium rectangle ----
  void InitializeSmallBanner();
  void LoadSmallBanner();
  void LoadSmallBanner2();
  void HideSmallBanner();
  void HideSmallBanner2();
  void ForceRetryMaxBanner1();
  void ForceRetryMaxBanner2();
  void ResetBannerPos(MaxViewPosition pos);
  void ResetBanner2Pos(MaxViewPosition pos);
  bool IsMaxSmallBanner1Loaded() const { return maxBanner1Ready; }
  bool IsMaxSmallBanner_2Loaded() const { return maxBanner2Ready; }
  void SetBannerPos(BannerPos Pos);
  void SetBanner2Pos(BannerPos Pos);
  // Needs the loaded flag and a live view; the flag alone could still be true after the view has
  // gone.
  bool IsAdmobSmallBannerReady() const { return isSmallBannerLoaded && banner != nullptr; }
  bool IsAdmobSmallBanner2Ready() const { return isSmallBanner_2Loaded && banner2 != nullptr; }
  // Weaker than IsAdmobSmallBannerReady: true as soon as a view exists, whether or not an ad has
  // been loaded into it.
  bool IsBannerAdAvailable() const { return banner != nullptr; }
  bool IsBanner2AdAvailable() const { return banner2 != nullptr; }
  void ShowAdmobSmallBanner();
  void HideAdmobSmallBanner();
  void LoadAdmobSmallBanner();
  void LoadAdmobBannerAd(const std::string& ID);
  void DestroyBannerAd();
  void ShowAdmobSmallBanner2();
  void HideAdmobSmallBanner2();
  void LoadAdmobSmallBanner2();
  void LoadAdmobBanner_2Ad(const std::string& ID);
  void DestroyBannerAd2();
  void InitializeMediumBanner();
  void LoadMediumBanner();
  void ResetMediumBannerPos(MaxViewPosition pos);

  // ---- App-open ads ----
  void LoadAdmobAppOpenAd();
  void LoadAdmobAppOpenAd2();
  void LoadAdmobAppOpenAd3();
  // Requests slot 1 with the given unit, first dropping any ad it holds and skipping the flag,
  // status and connection checks that LoadAdmobAppOpenAd makes.
  void LoadAdmobOpenAd(const std::string& ID);
  void LoadAdmobOpenAd2(const std::string& ID);
  void LoadAdmobOpenAd3(const std::string& ID);
  void DestroyAppOpenAd();
  void DestroyAppOpenAd2();
  void DestroyAppOpenAd3();
  // True only when the slot holds an ad that the SDK says can be shown and the shared expiry time
  // has not been reached.
  bool IsAppOpenAdAvailable() const { return SlotAvailable(appOpenAd); }
  bool IsAppOpenAdAvailable2() const { return SlotAvailable(appOpenAd2); }
  bool IsAppOpenAdAvailable3() const { return SlotAvailable(appOpenAd3); }
  void ShowAdmobAppOpenAd();
  void ShowAdmobAppOpenAd2();
  void ShowAdmobAppOpenAd3();
  // Called by name three seconds after the first app-open load when the splash flag is on; uses
  // the general percentage and count.
  void ShowAppOpenWithCount();
  // Runs the same sequence as ShowAppOpenWithCount, but with the percentage and count kept for
  // interstitials.
  void ShowAppOpenWithCountForInter();
  void InitializeAppOppen();
  void LoadAppOpen();
  void ShowAppOpen();
  // Not a plain query: a true result also restarts the five-second gap, so a second call straight
  // afterwards returns false.
  bool isDealayCompleteForAppOpenAds();
  // Restarts the gap without showing anything, which holds back app-open ads on return for the
  // next five seconds.
  void setTime1ForAds();

  // ---- Revenue reports ----
  void OnAdRevenuePaidEventBanner(const std::string& adUnitId, const MaxAdInfo& impression);
  void OnAdRevenuePaidEventBannerMRec(const std::string& adUnitId, const MaxAdInfo& impression);
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impression);
  void OnAdRevenuePaidEventRewarded(const std::string& adUnitId, const MaxAdInfo& impression);
  void OnAdRevenuePaidEventAppOpen(const std::string& adUnitId, const MaxAdInfo& impression);
  // Both details are optional because the ad may be gone when its payment is reported; the adapter
  // is then passed as nullopt.
  void OnAdmobAdRevenuePaidEvent(const std::optional<AdmobAdValue>& adValue,
                                 const std::optional<AdmobAdapterResponseInfo>& adapterInfo,
                                 const std::string& adUnitId, const std::string& AdName);

 private:
  struct BannerSlot;
  // Defined in the app-open source file. Until that definition is seen, OpenSlot can be declared
  // but not called, so inline methods in this header cannot use it.
  struct AppOpenSlot;
  enum class MaxRevenueKind { Banner, MRec, Interstitial, Rewarded, AppOpen };

  static AppLovinMax& Max();
  static GoogleAdMob& Admob();
  static bool Online();
  // Game time 1 and audio on: what closing a MAX full-screen ad or coming back does.
  static void ResumeGame();

  void OnMaxInitialized();
  void OnAdmobInitialized(const AdmobAdapterStatusMap& adapters);
  void OnAdmobInterstitialLoaded(std::shared_ptr<AdmobFullScreenAd> ad,
                                 std::optional<AdmobError> error);
  void OnMaxBannerLoaded(const std::string& adUnitId);
  void OnMaxBannerFailed(const std::string& adUnitId, const MaxErrorInfo& error);
  void MaxRevenue(MaxRevenueKind kind, const std::string& adUnitId, const MaxAdInfo& impression);

  BannerSlot Slot(int n);
  void CreateMaxBanner(int n);
  void ShowAdmobBannerSlot(int n);
  void HideAdmobBannerSlot(int n);
  void LoadAdmobBannerSlot(int n);
  void LoadAdmobBannerView(int n, const std::string& ID);
  void DestroyAdmobBannerSlot(int n);

  AppOpenSlot OpenSlot(int n);
  // Takes the handle instead of a slot number so that the inline queries above can call it while
  // AppOpenSlot is still incomplete.
  bool SlotAvailable(const std::shared_ptr<AdmobFullScreenAd>& ad) const;
  // The guarded load: it does nothing when the slot already has a usable ad or when a flag, the
  // status or the connection forbids it.
  void LoadAppOpenSlot(int n);
  // The unguarded load behind LoadAppOpenSlot: it empties the slot first, then sends the request.
  void LoadAppOpenSlotAd(int n, const std::string& ID);
  void DestroyAppOpenSlot(int n);
  void ShowAppOpenSlot(int n);
  void ShowAppOpenSequence(long long percent, long long count);
  void RemoveNetworkHandlers();

  // The stored reward callback runs once, for the ad shown with it.
  bool rewardArmed_ = false;
  bool registeredHandlers_ = false;
};
