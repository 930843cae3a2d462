#pragma once
// The simulated ad networks behind both network interfaces. The runtime (or a test) owns one,
// feeds it a real-time clock (ads run at time scale 0 too) and ticks it once a frame on the
// frame-loop thread before the dispatcher drains. Due network events are produced on a worker
// thread that posts them to the dispatcher; the tick waits for that worker (a fence), so a run
// with a seed and the virtual clock repeats exactly.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/dispatcher.h"
#include "platform/sdk/ads/ad_formats.h"
#include "platform/sdk/ads/ad_sim_config.h"
#include "platform/sdk/ads/applovin_max.h"
#include "platform/sdk/ads/google_admob.h"

class SimAppLovinMax;
class SimGoogleAdMob;
class SimAdmobFullScreenAd;
class SimAdmobBannerView;

class AdNetworkSimulation {
 public:
  using Clock = std::function<double()>;  // seconds of unscaled time

  AdNetworkSimulation(MainThreadDispatcher& dispatcher, Clock clock, uint64_t seed = 1);
  ~AdNetworkSimulation();
  AdNetworkSimulation(const AdNetworkSimulation&) = delete;
  AdNetworkSimulation& operator=(const AdNetworkSimulation&) = delete;

  AppLovinMax& max();
  GoogleAdMob& admob();

  // --- Control (runner lines, tests, start-up options) ---
  // Loads requested from now on succeed (fill) or fail (no fill), whatever the fill rate says.
  void SetFill(AdNetwork network, AdFormat format, bool fill);
  // The runner's form; returns an error message for an unknown network or format.
  std::string SetFill(std::string_view network, std::string_view format, bool fill);
  // What the simulated user does with the next full-screen ad (once; then the configured one).
  void SetNextUserAction(SimUserAction action);
  // Reads a JSON file over the built-in values. Returns "" or a message naming the problem;
  // on error the configuration in force stays as it was.
  std::string LoadConfig(const std::string& path);
  std::string ApplyConfigText(const std::string& text);
  void SetConfig(const AdSimConfig& config);
  AdSimConfig config() const;
  void Reseed(uint64_t seed);
  // Whether the device is online; offline loads fail as a network error.
  void SetReachability(std::function<bool()> online);

  // Once a frame, on the frame-loop thread.
  void Tick();

  // --- What a front end draws ---
  struct OnScreenAd {
    AdNetwork network = AdNetwork::Max;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double shownAt = 0;
    double duration = 0;
    double remaining = 0;  // seconds until it may be closed with the reward earned
    SimUserAction action = SimUserAction::Complete;
  };
  std::optional<OnScreenAd> CurrentAd() const;
  size_t WaitingFullScreenAds() const;
  // The user closes the ad on screen now: earned when its time is up, closed early otherwise.
  void UserClose();

  struct ViewState {
    AdNetwork network = AdNetwork::Max;
    AdFormat format = AdFormat::Banner;
    std::string unit;
    std::string position;
    bool visible = false;
    bool loaded = false;
  };
  std::vector<ViewState> Views() const;

  // --- For tests and diagnostics ---
  int LoadRequests(AdNetwork network, AdFormat format) const;
  int Impressions(AdNetwork network, AdFormat format) const;
  bool HasSdkKey() const;
  bool HasUserConsent() const;
  std::thread::id WorkerThreadId() const { return worker_.get_id(); }
  // Scheduled events not yet produced.
  size_t PendingEvents() const;

 private:
  friend class SimAppLovinMax;
  friend class SimGoogleAdMob;
  friend class SimAdmobFullScreenAd;
  friend class SimAdmobBannerView;

  struct Event {
    double due;
    uint64_t seq;
    std::function<void(double due)> produce;  // runs on the worker with mu_ held
  };
  struct MaxSlot {
    bool loading = false;
    bool ready = false;
  };
  struct MaxView {
    MaxViewPosition position = MaxViewPosition::TopRight;
    bool visible = false;
    bool loaded = false;
    bool impressed = false;
    uint64_t gen = 0;
  };
  struct Showing {
    uint64_t id = 0;
    AdNetwork network = AdNetwork::Max;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    std::shared_ptr<SimAdmobFullScreenAd> admobAd;  // AdMob ads only
    double shownAt = 0;
    double duration = 0;
    SimUserAction action = SimUserAction::Complete;
  };

  // All below run with mu_ held.
  double Now() const { return clock_(); }
  void Schedule(double due, std::function<void(double)> produce);
  void Post(std::function<void()> work);  // to the frame loop, dropped if we are gone
  bool Online() const { return online_ ? online_() : true; }
  bool Draw(double rate);
  bool DrawFill(AdNetwork network, AdFormat format);
  std::string DrawError(AdNetwork network, AdFormat format);
  MaxAdInfo MaxInfo(AdFormat format, const std::string& unit) const;
  AdmobAdValue AdmobValue(AdFormat format) const;
  AdmobResponseInfo AdmobResponse() const;

  void MaxLoad(AdFormat format, const std::string& unit);
  bool MaxReady(AdFormat format, const std::string& unit) const;
  void MaxShow(AdFormat format, const std::string& unit);
  void MaxCreateView(AdFormat format, const std::string& unit, MaxViewPosition position);
  void MaxLoadView(AdFormat format, const std::string& unit, uint64_t gen, double at);
  void MaxSetViewVisible(AdFormat format, const std::string& unit, bool visible);
  void MaxDestroyView(AdFormat format, const std::string& unit);

  void AdmobLoadFullScreen(AdFormat format, const std::string& unit,
                           GoogleAdMob::FullScreenLoadCallback done);
  void AdmobShow(const std::shared_ptr<SimAdmobFullScreenAd>& ad);
  void AdmobLoadBanner(const std::shared_ptr<SimAdmobBannerView>& view);
  void AdmobImpressBanner(const std::shared_ptr<SimAdmobBannerView>& view, double at);

  void StartNextFullScreen(double at);
  void OnScreenEvents(const Showing& s);
  void ClickFullScreen(uint64_t id);
  void FinishFullScreen(uint64_t id, bool earned, double at);

  void WorkerLoop();

  MainThreadDispatcher& dispatcher_;
  Clock clock_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  mutable std::mutex mu_;
  AdSimConfig config_;
  std::mt19937_64 rng_;
  std::optional<bool> fill_override_[kAdNetworkCount][kAdFormatCount];
  int load_requests_[kAdNetworkCount][kAdFormatCount] = {};
  int impressions_[kAdNetworkCount][kAdFormatCount] = {};
  std::optional<SimUserAction> next_action_;
  std::function<bool()> online_;
  std::vector<Event> queue_;  // a heap on (due, seq)
  uint64_t next_seq_ = 0;
  uint64_t next_show_id_ = 1;
  bool max_consent_ = false;
  bool max_has_key_ = false;
  bool max_initialized_ = false;
  std::map<std::pair<int, std::string>, MaxSlot> max_slots_;
  std::map<std::pair<int, std::string>, MaxView> max_views_;
  uint64_t next_view_gen_ = 1;
  std::vector<std::weak_ptr<SimAdmobBannerView>> admob_views_;
  std::optional<Showing> showing_;
  std::deque<Showing> waiting_;

  std::unique_ptr<SimAppLovinMax> max_;
  std::unique_ptr<SimGoogleAdMob> admob_;

  // The worker and its hand-over.
  std::mutex wmu_;
  std::condition_variable wcv_;
  std::vector<Event> batch_;
  bool has_batch_ = false;
  bool stop_ = false;
  std::thread worker_;
};
