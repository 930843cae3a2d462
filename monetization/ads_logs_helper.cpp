/*
 * Translates ad events into analytics names and sends them on as design events. The enumeration
 * value is used directly as the index into one table, so the order of the rows is the mapping
 * itself. Logs looks the name up and passes it to Constant::LogDesignEvent; a null entry means
 * that nothing is sent. One offline event is treated apart and goes to the debug log instead.
 * LogEvent skips the table for callers that already have their own text.
 */
#include "monetization/ads_logs_helper.h"

#include "monetization/constant.h"
#include "platform/engine/log.h"

namespace {
// Indexed by the enumeration's value; nullptr where a kind sends no event.
constexpr const char* kNames[] = {
    "AppLovin_Initializing",              // 0 Initializing
    "AppLovin_Initialized",               // 1 Initialized
    "AppLovin_iAd_Request",               // 2 LoadInterstitial
    "AppLovin_rAd_Request",               // 3 LoadRewardedAd
    "AppLovin_iAd_Loaded",                // 4 InterstitialAdLoaded
    "AppLovin_rAd_Loaded",                // 5 RewardedAdLoaded
    "AppLovin_iAd_ShowCall",              // 6 ShowInterstitialAd
    "AppLovin_rAd_ShowCall",              // 7 ShowRewardedAd
    "AppLovin_iAd_WillDisplay",           // 8 InterstitialAdWillDisplay
    "AppLovin_rAd_WillDisplay",           // 9 RewardedAdWillDisplay
    "AppLovin_smalllBanner_WillDisplay",  // 10 SmallBannerWillDisplay
    "AppLovin_mediumBanner_WillDisplay",  // 11 MediumBannerWillDisplay
    "AppLovin_iAd_Displayed",             // 12 InterstitialAdDisplayed
    "AppLovin_rAd_Displayed",             // 13 RewardedAdDisplayed
    "AppLovin_iAd_NoInventory",           // 14 InterstitialAdNoInventory
    "AppLovin_rAd_NoInventory",           // 15 RewardedAdNoInventory
    "AppLovin_rAd_Started",               // 16 RewardedAdStarted
    "AppLovin_rAd_Reward",                // 17 RewardedAdReward
    "AppLovin_iAd_Clicked",               // 18 InterstitialAdClicked
    "AppLovin_rAd_Clicked",               // 19 RewardedAdClicked
    "AppLovin_iAd_Closed",                // 20 InterstitialAdClosed
    "AppLovin_rAd_Closed",                // 21 RewardedAdClosed
    nullptr,                              // 22 RewardedInterstitialAdClosed
    "AppLovin_Adapters_Initialized",      // 23 AdaptersInitialized
    "AppLovin_NotInitialized",            // 24 AdaptersNotInitialized
    "AppLovin_SB_Request",                // 25 LoadSmallBanner
    "AppLovin_AB_Request",                // 26 LoadSmallAdaptiveBanner
    "AppLovin_MB_Request",                // 27 LoadMediumBanner
    "AppLovin_SB_ShowCall",               // 28 ShowSmallBanner
    "AppLovin_AB_ShowCall",               // 29 ShowSmallAdaptiveBanner
    "AppLovin_MB_ShowCall",               // 30 ShowMediumBanner
    "AppLovin_SB_Loaded",                 // 31 SmallBannerLoaded
    "AppLovin_AB_Loaded",                 // 32 SmallAdaptiveBannerLoaded
    "AppLovin_MB_Loaded",                 // 33 MediumBannerLoaded
    "AppLovin_SB_NoInventory",            // 34 SmallBannerNoInventory
    "AppLovin_AB_NoInventory",            // 35 SmallAdaptiveBannerNoInventory
    "AppLovin_MB_NoInventory",            // 36 MediumBannerNoInventory
    "AppLovin_SB_Displayed",              // 37 SmallBannerDisplayed
    "AppLovin_AB_Displayed",              // 38 SmallAdaptiveBannerDisplayed
    "AppLovin_MB_Displayed",              // 39 MediumBannerDisplayed
    nullptr,                              // 40 SmallBannerClicked
    nullptr,                              // 41 SmallAdaptiveBannerClicked
    nullptr,                              // 42 MediumBannerClicked
    nullptr,                              // 43 SmallBannerClosed
    nullptr,                              // 44 SmallAdaptiveBannerClosed
    nullptr,                              // 45 MediumBannerClosed
    nullptr,                              // 46 SmallBannerOflline
    nullptr,                              // 47 InterstialOffline (a log line only)
    nullptr,                              // 48 RewardOFline
    "AppLovin_NotReadyNoInternet",        // 49 AdapterNotReadyNoInternet
    "AppLovin_OfflineInit",               // 50 offlineInit
    "AppLovin_iAd_RewardFailedToShow",    // 51 InterstitialAdFailedToShow
    "AppLovin_rAd_RewardFailedToShow",    // 52 RewardedAdFailedToShow
    "AppLovin_iad_NotLoaded",             // 53 InterstitialNotLoaded
    "AppLovin_iad_NotLoaded",             // 54 RewardedAdNotLoaded
    "AppLovin_smallBanner_NotLoaded",     // 55 SmallBannerNotLoaded
    "AppLovin_mediumBanner_NotLoaded",    // 56 MediumBannerNotLoaded
    "AppLovin_SB_Hide",                   // 57 SmallBannerHide
    "AppLovin_MB_Hide",                   // 58 MediumBannerHide
    "AppLovin_AppOpen_LoadRequest",       // 59 AppOpenLoadRequest
    "AppLovin_AppOpen_Loaded",            // 60 AppOpenLoaded
    "AppLovin_AppOpen_NotLoaded",         // 61 AppOpenNotLoaded
    "AppLovin_AppOpen_Closed",            // 62 AppOpenClosed
    "AppLovin_AppOpen_ShowCall",          // 63 AppOpenShowCall
    "AppLovin_AppOpen_NoInventory",       // 64 AppOpenNoInventory
    "AppLovin_AppOpen_Displayed",         // 65 AppOpenDisplayed
    "AppLovin_AppOpen_Clicked",           // 66 AppOpenClicked
    "AppLovin_AppOpen_FailedToShow",      // 67 AppOpenFailedToShow
    "AppLovin_AppOpen_WillDisplay",       // 68 AppOpenWillDisplay
};
// The last value is 68, so the table needs 68 + 1 = 69 rows, and a missing or surplus row stops
// the build. Two swapped rows would still pass, as would an enumerator added after
// AppOpenWillDisplay; in that case, move this check to the new last value and add its row.
static_assert(std::size(kNames) == static_cast<size_t>(Ads_Events::AppOpenWillDisplay) + 1);
}  // namespace

// Returns a pointer to a string literal, which lives as long as the program, so callers may keep
// it and must not free it. Null covers two cases: a kind that sends no event, and a value beyond
// the table. For example, value 4 gives "AppLovin_iAd_Loaded", while 22 gives null.
const char* AdsLogsHelper::EventName(Ads_Events log) {
  // The unsigned cast lets a single upper-bound test cover every value that could fall outside the
  // table.
  auto i = static_cast<size_t>(log);
  return i < std::size(kNames) ? kNames[i] : nullptr;
}

void AdsLogsHelper::Logs(Ads_Events log) {
  // Has to come before the lookup: its row is null, so the general path would drop the event
  // without leaving even the log line.
  if (log == Ads_Events::InterstialOffline) {
    Debug::Log("QZ >> AppLovin_iad_ShowCall_Offline");
    return;
  }
  // The name is tested before use because a null row must not reach the analytics call; such an
  // event is skipped silently, with no log line to show it.
  if (const char* name = EventName(log)) Constant::LogDesignEvent(name);
}

// Sends the text exactly as given, with no check against the table, so a misspelt name would
// become a separate event.
void AdsLogsHelper::LogEvent(const std::string& log) { Constant::LogDesignEvent(log); }
