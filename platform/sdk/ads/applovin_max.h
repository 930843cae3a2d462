#pragma once
// What the game needs of AppLovin MAX: consent, the SDK key, initialization, interstitial,
// rewarded and app-open ads, banner and medium-rectangle views, and their events. Events are
// fired on the frame-loop thread only.
#include <array>
#include <string>

#include "platform/sdk/ads/ad_event.h"
#include "platform/sdk/ads/ad_formats.h"

// What MAX reports with every event of a served ad, revenue included.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;     // "INTER", "REWARDED", "BANNER", "MREC", "APPOPEN"
  std::string networkName;  // the network that won the impression
  std::string placement;
  double revenue = 0.0;  // USD for this impression
};

// MAX errors are reported by the name of the network's error code ("NoFill", ...).
struct MaxErrorInfo {
  std::string code;
  std::string message;
};

struct MaxReward {
  std::string label;
  int amount = 0;
};

struct MaxSdkConfiguration {
  bool consentGiven = false;
  std::string countryCode;
};

enum class MaxViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

struct MaxColor {
  float r = 0, g = 0, b = 0, a = 1;
};

class AppLovinMax {
 public:
  // The events of one format; the unit id comes first so a handler can tell its ad.
  struct FormatEvents {
    AdEvent<std::string, MaxAdInfo> loaded;
    AdEvent<std::string, MaxErrorInfo> loadFailed;
    AdEvent<std::string, MaxAdInfo> displayed;
    AdEvent<std::string, MaxErrorInfo, MaxAdInfo> displayFailed;
    AdEvent<std::string, MaxAdInfo> clicked;
    AdEvent<std::string, MaxAdInfo> hidden;
    AdEvent<std::string, MaxAdInfo> revenuePaid;
    AdEvent<std::string, MaxReward, MaxAdInfo> receivedReward;  // rewarded ads only
  };

  virtual ~AppLovinMax() = default;

  AdEvent<MaxSdkConfiguration> sdkInitialized;
  FormatEvents& Events(AdFormat format) { return events_[static_cast<int>(format)]; }

  virtual void SetHasUserConsent(bool consent) = 0;
  // The key is an account secret: implementations never log it.
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;

  virtual void LoadAppOpenAd(const std::string& unit) = 0;
  virtual bool IsAppOpenAdReady(const std::string& unit) const = 0;
  virtual void ShowAppOpenAd(const std::string& unit) = 0;

  // Banner views load when created and refresh by themselves; they start hidden.
  virtual void CreateBanner(const std::string& unit, MaxViewPosition position, bool adaptive) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, MaxColor color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  virtual void CreateMRec(const std::string& unit, MaxViewPosition position) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
  virtual void UpdateMRecPosition(const std::string& unit, MaxViewPosition position) = 0;

 private:
  std::array<FormatEvents, kAdFormatCount> events_;
};
