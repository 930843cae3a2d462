#pragma once
// What the game needs of Google AdMob: initialization with the adapter-status map,
// interstitial and app-open ads loaded with a completion, banner views with sizes and
// anchors, full-screen and paid events, and the loaded adapter's response info. Every
// completion and event runs on the frame-loop thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AdmobAdapterStatus {
  bool ready = false;
  std::string description;
};
// Adapter class name -> status.
using AdmobAdapterStatusMap = std::map<std::string, AdmobAdapterStatus>;

struct AdmobError {
  int code = 0;
  std::string message;
  const std::string& GetMessage() const { return message; }
};

// A paid notification: value in micro-units of the currency.
struct AdmobAdValue {
  long long valueMicros = 0;
  std::string currencyCode;
};

struct AdmobAdapterResponseInfo {
  std::string adSourceName;
  std::string adapterClassName;
};

struct AdmobResponseInfo {
  std::string responseId;
  std::optional<AdmobAdapterResponseInfo> loadedAdapter;
};

// No keywords and no extras: the game never sets any, but the request travels as a value.
struct AdmobAdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

enum class AdmobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdmobAdSize {
  enum class Kind { Banner, SmartBanner, Leaderboard, AnchoredAdaptive };
  Kind kind = Kind::Banner;
  int width = 320;  // density-independent pixels; -1 = full width
  int height = 50;

  static AdmobAdSize Banner() { return {Kind::Banner, 320, 50}; }
  static AdmobAdSize SmartBanner() { return {Kind::SmartBanner, -1, 50}; }
  static AdmobAdSize Leaderboard() { return {Kind::Leaderboard, 728, 90}; }
  static AdmobAdSize AnchoredAdaptive(int width) { return {Kind::AnchoredAdaptive, width, 50}; }
  bool operator==(const AdmobAdSize&) const = default;
};

// An interstitial or app-open ad handed over by a successful load.
class AdmobFullScreenAd {
 public:
  virtual ~AdmobFullScreenAd() = default;

  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdmobError&)> OnAdFullScreenContentFailed;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void(const AdmobAdValue&)> OnAdPaid;

  // False once shown or destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual const std::string& adUnitId() const = 0;
  virtual AdmobResponseInfo GetResponseInfo() const = 0;
};

class AdmobBannerView {
 public:
  virtual ~AdmobBannerView() = default;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdmobError&)> OnBannerAdLoadFailed;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdmobAdValue&)> OnAdPaid;

  virtual void LoadAd(const AdmobAdRequest& request) = 0;
  // Views start hidden; the game shows them when it wants them on screen.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void SetPosition(AdmobAdPosition position) = 0;
  virtual AdmobResponseInfo GetResponseInfo() const = 0;
};

class GoogleAdMob {
 public:
  using InitCallback = std::function<void(const AdmobAdapterStatusMap&)>;
  // Exactly one of the two is set, or neither when the network answers with nothing.
  using FullScreenLoadCallback =
      std::function<void(std::shared_ptr<AdmobFullScreenAd> ad, std::optional<AdmobError> error)>;

  virtual ~GoogleAdMob() = default;
  virtual void Initialize(InitCallback done) = 0;
  virtual void LoadInterstitial(const std::string& unit, const AdmobAdRequest& request,
                                FullScreenLoadCallback done) = 0;
  virtual void LoadAppOpen(const std::string& unit, const AdmobAdRequest& request,
                           FullScreenLoadCallback done) = 0;
  virtual std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& unit,
                                                            AdmobAdSize size,
                                                            AdmobAdPosition position) = 0;
};
