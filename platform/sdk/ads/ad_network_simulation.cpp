/*
 * Simulates two ad networks behind their facades, with timing, fill, failures and user behaviour
 * taken from a configuration and a seeded random generator. Facade calls lock mu_, change state
 * and schedule timed events; Tick hands the due ones to a worker thread and waits until they have
 * run. Those events update the state, schedule follow-ups and post the game's callbacks to the
 * dispatcher. Full-screen ads of both networks share one queue and one screen, while banner views
 * live beside it and use generation numbers to discard outdated events. Time moves events forward
 * only through Tick.
 */
#include "platform/sdk/ads/ad_network_simulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/distributions.h"
#include "platform/engine/json_file.h"

namespace {

const char* MaxFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  return "";
}

const char* MaxPositionName(MaxViewPosition p) {
  // Indexed by the enum's value without a range check, so the names must stay in the enum's order
  // and grow with it.
  static const char* kNames[] = {"top_left",    "top_center",    "top_right",
                                 "centered",    "center_left",   "center_right",
                                 "bottom_left", "bottom_center", "bottom_right"};
  return kNames[static_cast<int>(p)];
}

const char* AdmobPositionName(AdmobAdPosition p) {
  static const char* kNames[] = {"top",         "bottom",       "top_left", "top_right",
                                 "bottom_left", "bottom_right", "center"};
  return kNames[static_cast<int>(p)];
}

// Orders events by due time and then by sequence number, so events due at the same moment run in
// the order they were scheduled: (2.0, 7) comes before (2.0, 9), and both before (2.5, 1).
bool EventBefore(double due_a, uint64_t seq_a, double due_b, uint64_t seq_b) {
  return due_a != due_b ? due_a < due_b : seq_a < seq_b;
}

constexpr int kNoNetworkCode = 2;
constexpr int kNoFillCode = 3;
const char* kMaxNoNetwork = "NoNetwork";
const char* kAdmobNoNetwork = "Network error.";

}  // namespace

// ---------------------------------------------------------------------------------------
// The two facades' simulated implementations.

class SimAppLovinMax : public AppLovinMax {
 public:
  explicit SimAppLovinMax(AdNetworkSimulation& sim) : sim_(sim) {}

  void SetHasUserConsent(bool consent) override {
    std::lock_guard lock(sim_.mu_);
    sim_.max_consent_ = consent;
  }
  void SetSdkKey(const std::string& key) override {
    std::lock_guard lock(sim_.mu_);
    // Keeps whether a key was given, not the key itself.
    sim_.max_has_key_ = !key.empty();
  }
  void InitializeSdk() override {
    std::lock_guard lock(sim_.mu_);
    double due = sim_.Now() + sim_.config_.network(AdNetwork::Max).init_seconds;
    // Runs on the worker with mu_ held. Consent is read here, when initialization completes, so a
    // choice made after InitializeSdk but before the delay ends is still the one reported.
    sim_.Schedule(due, [this](double) {
      sim_.max_initialized_ = true;
      MaxSdkConfiguration conf{sim_.max_consent_, "US"};
      sim_.Post([this, conf] { sdkInitialized.Fire(conf); });
    });
  }
  bool IsInitialized() const override {
    std::lock_guard lock(sim_.mu_);
    return sim_.max_initialized_;
  }

  void LoadInterstitial(const std::string& unit) override {
    sim_.MaxLoad(AdFormat::Interstitial, unit);
  }
  bool IsInterstitialReady(const std::string& unit) const override {
    return sim_.MaxReady(AdFormat::Interstitial, unit);
  }
  void ShowInterstitial(const std::string& unit) override {
    sim_.MaxShow(AdFormat::Interstitial, unit);
  }
  void LoadRewardedAd(const std::string& unit) override { sim_.MaxLoad(AdFormat::Rewarded, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override {
    return sim_.MaxReady(AdFormat::Rewarded, unit);
  }
  void ShowRewardedAd(const std::string& unit) override { sim_.MaxShow(AdFormat::Rewarded, unit); }
  void LoadAppOpenAd(const std::string& unit) override { sim_.MaxLoad(AdFormat::AppOpen, unit); }
  bool IsAppOpenAdReady(const std::string& unit) const override {
    return sim_.MaxReady(AdFormat::AppOpen, unit);
  }
  void ShowAppOpenAd(const std::string& unit) override { sim_.MaxShow(AdFormat::AppOpen, unit); }

  void CreateBanner(const std::string& unit, MaxViewPosition position, bool) override {
    sim_.MaxCreateView(AdFormat::Banner, unit, position);
  }
  // Has no effect in the simulation, like the unnamed last argument of CreateBanner.
  void SetBannerBackgroundColor(const std::string&, MaxColor) override {}
  void ShowBanner(const std::string& unit) override {
    sim_.MaxSetViewVisible(AdFormat::Banner, unit, true);
  }
  void HideBanner(const std::string& unit) override {
    sim_.MaxSetViewVisible(AdFormat::Banner, unit, false);
  }
  void DestroyBanner(const std::string& unit) override {
    sim_.MaxDestroyView(AdFormat::Banner, unit);
  }
  void CreateMRec(const std::string& unit, MaxViewPosition position) override {
    sim_.MaxCreateView(AdFormat::MRec, unit, position);
  }
  void ShowMRec(const std::string& unit) override {
    sim_.MaxSetViewVisible(AdFormat::MRec, unit, true);
  }
  void HideMRec(const std::string& unit) override {
    sim_.MaxSetViewVisible(AdFormat::MRec, unit, false);
  }
  void UpdateMRecPosition(const std::string& unit, MaxViewPosition position) override {
    std::lock_guard lock(sim_.mu_);
    auto it = sim_.max_views_.find({static_cast<int>(AdFormat::MRec), unit});
    // Moves an existing view without reloading it, as its generation stays the same. An unknown
    // unit is ignored.
    if (it != sim_.max_views_.end()) it->second.position = position;
  }

 private:
  AdNetworkSimulation& sim_;
};

class SimAdmobFullScreenAd : public AdmobFullScreenAd,
                             public std::enable_shared_from_this<SimAdmobFullScreenAd> {
 public:
  // The game may hold an ad longer than the simulation lives. The raw pointer is therefore paired
  // with a weak reference to the simulation's alive_ token, which has to be checked before sim_ is
  // used.
  SimAdmobFullScreenAd(AdNetworkSimulation& sim, AdFormat format, std::string unit,
                       AdmobResponseInfo response)
      : sim_(&sim),
        alive_(sim.alive_),
        format_(format),
        unit_(std::move(unit)),
        response_(std::move(response)) {}

  bool CanShowAd() const override {
    if (!alive_.lock() || destroyed_) return false;
    std::lock_guard lock(sim_->mu_);
    return can_show_;
  }
  void Show() override {
    if (!alive_.lock()) return;
    // Passing a shared pointer keeps the ad alive while the queue and the posted callbacks refer
    // to it. This requires the object to be owned by a shared_ptr, as AdmobLoadFullScreen creates
    // it.
    sim_->AdmobShow(shared_from_this());
  }
  // Sets a flag and nothing else: an ad already on screen keeps the screen until its finish event,
  // but its callbacks are skipped from now on.
  void Destroy() override { destroyed_ = true; }
  const std::string& adUnitId() const override { return unit_; }
  AdmobResponseInfo GetResponseInfo() const override { return response_; }

  AdFormat format() const { return format_; }
  bool destroyed() const { return destroyed_; }
  bool can_show_ = true;  // guarded by the simulation's mutex

 private:
  AdNetworkSimulation* sim_;
  std::weak_ptr<int> alive_;
  AdFormat format_;
  std::string unit_;
  AdmobResponseInfo response_;
  // Atomic because it is read without the mutex, both in the game's calls and in events on the
  // worker.
  std::atomic<bool> destroyed_ = false;
};

class SimAdmobBannerView : public AdmobBannerView,
                           public std::enable_shared_from_this<SimAdmobBannerView> {
  AdNetworkSimulation* sim_;
  std::weak_ptr<int> alive_;

 public:
  SimAdmobBannerView(AdNetworkSimulation& sim, std::string unit, AdmobAdSize size,
                     AdmobAdPosition position)
      : sim_(&sim), alive_(sim.alive_), unit_(std::move(unit)), size_(size), position_(position) {}

  void LoadAd(const AdmobAdRequest&) override {
    if (!alive_.lock() || destroyed_) return;
    sim_->AdmobLoadBanner(shared_from_this());
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  // The flag is set before the liveness check, so the view counts as destroyed even when the
  // simulation is already gone. Raising the generation makes a load still under way drop its
  // result.
  void Destroy() override {
    destroyed_ = true;
    if (!alive_.lock()) return;
    std::lock_guard lock(sim_->mu_);
    visible_ = false;
    ++gen_;
  }
  void SetPosition(AdmobAdPosition position) override {
    if (!alive_.lock()) return;
    std::lock_guard lock(sim_->mu_);
    position_ = position;
  }
  AdmobResponseInfo GetResponseInfo() const override {
    if (!alive_.lock()) return {};
    std::lock_guard lock(sim_->mu_);
    // Until a load succeeds, and again after a later one fails, the response is empty.
    return loaded_ ? response_ : AdmobResponseInfo{};
  }

  bool destroyed() const { return destroyed_; }

  // Guarded by the simulation's mutex.
  std::string unit_;
  AdmobAdSize size_;
  AdmobAdPosition position_;
  bool visible_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  // Limits each loaded ad to one impression however often the view is hidden and shown; a
  // completed load clears it.
  bool impressed_ = false;
  // Raised by each load and by Destroy. A scheduled event remembers the value it started with and
  // does nothing once it differs.
  uint64_t gen_ = 0;
  AdmobResponseInfo response_;

 private:
  void SetVisible(bool visible) {
    if (!alive_.lock() || destroyed_) return;
    std::lock_guard lock(sim_->mu_);
    visible_ = visible;
    // Showing a loaded view that has not been counted yet records its impression through an event,
    // not inside this call. AdmobImpressBanner checks the state again, so Show followed by Hide
    // before the next Tick counts nothing. A view shown before its load completes is counted by
    // the load event instead.
    if (visible && loaded_ && !impressed_) {
      auto self = shared_from_this();
      uint64_t gen = gen_;
      sim_->Schedule(sim_->Now(), [self, gen, sim = sim_](double at) {
        if (self->gen_ == gen) sim->AdmobImpressBanner(self, at);
      });
    }
  }

  std::atomic<bool> destroyed_ = false;
};

class SimGoogleAdMob : public GoogleAdMob {
 public:
  explicit SimGoogleAdMob(AdNetworkSimulation& sim) : sim_(sim) {}

  void Initialize(InitCallback done) override {
    std::lock_guard lock(sim_.mu_);
    double due = sim_.Now() + sim_.config_.network(AdNetwork::Admob).init_seconds;
    sim_.Schedule(due, [this, done = std::move(done)](double) {
      AdmobAdapterStatusMap map;
      // The adapter list is read when the delay ends, so a configuration set in the meantime is
      // the one reported.
      for (auto& a : sim_.config_.admob_adapters) map[a.name] = {a.ready, a.description};
      sim_.Post([done, map] {
        if (done) done(map);
      });
    });
  }
  void LoadInterstitial(const std::string& unit, const AdmobAdRequest&,
                        FullScreenLoadCallback done) override {
    sim_.AdmobLoadFullScreen(AdFormat::Interstitial, unit, std::move(done));
  }
  void LoadAppOpen(const std::string& unit, const AdmobAdRequest&,
                   FullScreenLoadCallback done) override {
    sim_.AdmobLoadFullScreen(AdFormat::AppOpen, unit, std::move(done));
  }
  std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& unit, AdmobAdSize size,
                                                    AdmobAdPosition position) override {
    auto view = std::make_shared<SimAdmobBannerView>(sim_, unit, size, position);
    std::lock_guard lock(sim_.mu_);
    // Drops entries whose view is gone or destroyed, so the list does not grow with each banner
    // made. It holds weak references: the caller owns the view.
    std::erase_if(sim_.admob_views_, [](auto& w) { return w.expired() || w.lock()->destroyed(); });
    sim_.admob_views_.push_back(view);
    return view;
  }

 private:
  AdNetworkSimulation& sim_;
};

// ---------------------------------------------------------------------------------------

AdNetworkSimulation::AdNetworkSimulation(MainThreadDispatcher& dispatcher, Clock clock,
                                         uint64_t seed)
    : dispatcher_(dispatcher),
      clock_(std::move(clock)),
      config_(AdSimConfig::BuiltIn()),
      rng_(seed),
      max_(std::make_unique<SimAppLovinMax>(*this)),
      admob_(std::make_unique<SimGoogleAdMob>(*this)) {
  // The thread starts in the constructor's body, after the members are initialized, because
  // WorkerLoop uses them at once.
  worker_ = std::thread([this] { WorkerLoop(); });
}

// The order matters. The stop flag is set under wmu_ so the worker cannot miss it, and joining
// ensures that no event still touches the state. Dropping alive_ then turns callbacks waiting in
// the dispatcher, and calls on ads the game still holds, into no-ops. Events left in the queue
// never run.
AdNetworkSimulation::~AdNetworkSimulation() {
  {
    std::lock_guard lock(wmu_);
    stop_ = true;
  }
  wcv_.notify_all();
  worker_.join();
  alive_.reset();
}

AppLovinMax& AdNetworkSimulation::max() { return *max_; }
GoogleAdMob& AdNetworkSimulation::admob() { return *admob_; }

void AdNetworkSimulation::SetFill(AdNetwork network, AdFormat format, bool fill) {
  std::lock_guard lock(mu_);
  // The forced result replaces the configured fill rate for this network and format, and no random
  // number is drawn while it is set.
  fill_override_[static_cast<int>(network)][static_cast<int>(format)] = fill;
}

// Text form of SetFill. Returns an empty string on success; for an unknown name it returns a
// message and changes nothing.
std::string AdNetworkSimulation::SetFill(std::string_view network, std::string_view format,
                                         bool fill) {
  auto n = ParseAdNetwork(network);
  if (!n) return "unknown ad network \"" + std::string(network) + "\" (max or admob)";
  auto f = ParseAdFormat(format);
  if (!f) {
    return "unknown ad format \"" + std::string(format) +
           "\" (interstitial, rewarded, banner, mrec or appopen)";
  }
  SetFill(*n, *f, fill);
  return "";
}

void AdNetworkSimulation::SetNextUserAction(SimUserAction action) {
  std::lock_guard lock(mu_);
  // Applies to the next full-screen ad that reaches the screen, which uses it up; later ads follow
  // the configuration again.
  next_action_ = action;
}

std::string AdNetworkSimulation::LoadConfig(const std::string& path) {
  // The file is read before the lock is taken, so disk access does not hold up the other users of
  // mu_.
  JsonDocument doc = LoadJsonFile(path);
  if (!doc.ok) return doc.error;
  std::lock_guard lock(mu_);
  std::string error = ReadAdSimConfig(doc.value, AdSimConfig::BuiltIn(), config_);
  return error.empty() ? "" : path + ": " + error;
}

std::string AdNetworkSimulation::ApplyConfigText(const std::string& text) {
  std::lock_guard lock(mu_);
  return ParseAdSimConfig(text, AdSimConfig::BuiltIn(), config_);
}

void AdNetworkSimulation::SetConfig(const AdSimConfig& config) {
  std::lock_guard lock(mu_);
  config_ = config;
}

AdSimConfig AdNetworkSimulation::config() const {
  std::lock_guard lock(mu_);
  return config_;
}

void AdNetworkSimulation::Reseed(uint64_t seed) {
  std::lock_guard lock(mu_);
  rng_.seed(seed);
}

void AdNetworkSimulation::SetReachability(std::function<bool()> online) {
  std::lock_guard lock(mu_);
  online_ = std::move(online);
}

// --- Scheduling and hand-over -----------------------------------------------------------

void AdNetworkSimulation::Schedule(double due, std::function<void(double)> produce) {
  // The caller must hold mu_, because the queue is changed here without locking. The sequence
  // number preserves scheduling order among equal due times.
  queue_.push_back({due, next_seq_++, std::move(produce)});
  // The standard heap puts the largest element in front, so the comparison is reversed to bring
  // the earliest event there. Tick must pop with the same order.
  std::push_heap(queue_.begin(), queue_.end(), [](const Event& a, const Event& b) {
    return EventBefore(b.due, b.seq, a.due, a.seq);
  });
}

// Wraps a callback so that it does nothing if the simulation has been destroyed before the
// dispatcher runs it. The callbacks rely on this, since many capture references to event lists
// that belong to the simulation.
void AdNetworkSimulation::Post(std::function<void()> work) {
  dispatcher_.Post([alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
    if (alive.lock()) work();
  });
}

void AdNetworkSimulation::Tick() {
  auto later = [](const Event& a, const Event& b) {
    return EventBefore(b.due, b.seq, a.due, a.seq);
  };
  // Events produced now may schedule others that are already due (an ad closing lets the
  // next one on screen); run those in the same tick, a bounded number of rounds.
  for (int round = 0; round < 16; ++round) {
    std::vector<Event> due;
    {
      // mu_ is released at the end of this block, before the wait below: the worker needs it for
      // each event, so holding it would deadlock.
      std::lock_guard lock(mu_);
      double now = Now();
      while (!queue_.empty() && queue_.front().due <= now) {
        std::pop_heap(queue_.begin(), queue_.end(), later);
        due.push_back(std::move(queue_.back()));
        queue_.pop_back();
      }
    }
    if (due.empty()) return;
    std::unique_lock lock(wmu_);
    batch_ = std::move(due);
    has_batch_ = true;
    wcv_.notify_all();
    // Waits until the worker has run the whole batch. When Tick returns, the state changes are
    // done and their callbacks have been posted, so results do not depend on how the threads are
    // scheduled.
    wcv_.wait(lock, [this] { return !has_batch_; });  // the fence
  }
}

void AdNetworkSimulation::WorkerLoop() {
  std::unique_lock lock(wmu_);
  while (true) {
    wcv_.wait(lock, [this] { return has_batch_ || stop_; });
    // A batch takes precedence over stopping, so events already handed over are still run and a
    // waiting Tick is released.
    if (has_batch_) {
      std::vector<Event> batch = std::move(batch_);
      batch_.clear();
      // wmu_ is not held while events run. has_batch_ stays true until the last one has finished,
      // and that is what keeps Tick waiting.
      lock.unlock();
      for (auto& event : batch) {
        std::lock_guard state(mu_);
        // Events receive their due time, not the current time, so chains do not drift with the
        // frame rate: a view refresh due at 30.0 but run at 30.02 with a 10 second interval is
        // next due at 40.0.
        event.produce(event.due);
      }
      lock.lock();
      has_batch_ = false;
      wcv_.notify_all();
    } else if (stop_) {
      return;
    }
  }
}

size_t AdNetworkSimulation::PendingEvents() const {
  std::lock_guard lock(mu_);
  return queue_.size();
}

// --- Draws ------------------------------------------------------------------------------

bool AdNetworkSimulation::Draw(double rate) {
  // Rates at or beyond the ends are decided without using a random number, so changing a rate to 0
  // or 1 also shifts the draws that follow. With a rate of 0.25, a draw of 0.1 succeeds and one of
  // 0.25 does not.
  if (rate <= 0) return false;
  if (rate >= 1) return true;
  return dist::UniformDouble(rng_, 0.0, 1.0) < rate;
}

bool AdNetworkSimulation::DrawFill(AdNetwork network, AdFormat format) {
  auto& forced = fill_override_[static_cast<int>(network)][static_cast<int>(format)];
  if (forced) return *forced;
  return Draw(config_.network(network).format(format).fill_rate);
}

std::string AdNetworkSimulation::DrawError(AdNetwork network, AdFormat format) {
  auto& errors = config_.network(network).format(format).errors;
  // An empty error list falls back to the network's own no-fill text, and a single entry needs no
  // random number.
  if (errors.empty()) return network == AdNetwork::Max ? "NoFill" : "No fill.";
  if (errors.size() == 1) return errors[0];
  return errors[dist::UniformInt<size_t>(rng_, 0, errors.size() - 1)];
}

MaxAdInfo AdNetworkSimulation::MaxInfo(AdFormat format, const std::string& unit) const {
  auto& net = config_.network(AdNetwork::Max);
  return {unit, MaxFormatName(format), net.network_name, "", net.format(format).revenue};
}

AdmobAdValue AdNetworkSimulation::AdmobValue(AdFormat format) const {
  double revenue = config_.network(AdNetwork::Admob).format(format).revenue;
  // Converts revenue to whole millionths of the currency unit, rounded to the nearest: 0.0125
  // becomes 12500.
  return {std::llround(revenue * 1e6), config_.currency};
}

AdmobResponseInfo AdNetworkSimulation::AdmobResponse() const {
  AdmobAdapterResponseInfo adapter{config_.network(AdNetwork::Admob).network_name,
                                   "com.google.ads.mediation.admob.AdMobAdapter"};
  // Uses the number the next scheduled event will get; building a response does not advance it.
  return {"sim-" + std::to_string(next_seq_), adapter};
}

// --- MAX full-screen ads ----------------------------------------------------------------

void AdNetworkSimulation::MaxLoad(AdFormat format, const std::string& unit) {
  std::lock_guard lock(mu_);
  int f = static_cast<int>(format);
  // Counted before the check for a running load, so a request that is then ignored still appears
  // in LoadRequests.
  ++load_requests_[static_cast<int>(AdNetwork::Max)][f];
  MaxSlot& slot = max_slots_[{f, unit}];
  if (slot.loading) return;  // one request at a time per ad unit
  slot.loading = true;
  bool online = Online();
  // An ad that is already loaded is reported again with no delay and no draw, even offline.
  // Otherwise the outcome is drawn now, at the request, and published when the latency has passed.
  bool fill = slot.ready || (online && DrawFill(AdNetwork::Max, format));
  std::string error = online ? (fill ? "" : DrawError(AdNetwork::Max, format)) : kMaxNoNetwork;
  double due =
      Now() + (slot.ready ? 0 : config_.network(AdNetwork::Max).format(format).latency_seconds);
  Schedule(due, [this, format, f, unit, fill, error](double) {
    // Looks the slot up again by key, as the event may run long after this call has returned.
    MaxSlot& s = max_slots_[{f, unit}];
    s.loading = false;
    s.ready = fill;
    auto& events = max_->Events(format);
    if (fill) {
      MaxAdInfo info = MaxInfo(format, unit);
      Post([&events, unit, info] { events.loaded.Fire(unit, info); });
    } else {
      MaxErrorInfo err{error, "simulated " + error};
      Post([&events, unit, err] { events.loadFailed.Fire(unit, err); });
    }
  });
}

bool AdNetworkSimulation::MaxReady(AdFormat format, const std::string& unit) const {
  std::lock_guard lock(mu_);
  auto it = max_slots_.find({static_cast<int>(format), unit});
  return it != max_slots_.end() && it->second.ready;
}

void AdNetworkSimulation::MaxShow(AdFormat format, const std::string& unit) {
  std::lock_guard lock(mu_);
  auto it = max_slots_.find({static_cast<int>(format), unit});
  auto& events = max_->Events(format);
  MaxAdInfo info = MaxInfo(format, unit);
  // Failures are reported through an event due now, so the game hears of them after a Tick and not
  // from inside its own show call.
  auto fail = [&](const std::string& code) {
    Schedule(Now(), [this, &events, unit, info, code](double) {
      MaxErrorInfo err{code, "simulated " + code};
      Post([&events, unit, err, info] { events.displayFailed.Fire(unit, err, info); });
    });
  };
  if (it == max_slots_.end() || !it->second.ready) return fail("AdNotReady");
  // The ad is used up before the display failure is drawn, so a failed display also needs a new
  // load.
  it->second.ready = false;
  if (Draw(config_.network(AdNetwork::Max).format(format).display_fail_rate)) {
    return fail("AdDisplayFailed");
  }
  Showing s;
  s.id = next_show_id_++;
  s.network = AdNetwork::Max;
  s.format = format;
  s.unit = unit;
  waiting_.push_back(std::move(s));
  // Starts this ad at once if the screen is free; otherwise it waits its turn behind those already
  // queued.
  StartNextFullScreen(Now());
}

// --- MAX views --------------------------------------------------------------------------

void AdNetworkSimulation::MaxCreateView(AdFormat format, const std::string& unit,
                                        MaxViewPosition position) {
  std::lock_guard lock(mu_);
  MaxView& view = max_views_[{static_cast<int>(format), unit}];
  // Creating a view for a unit that has one replaces its state. The new generation number makes
  // load and refresh events of the former view do nothing when they come due.
  view = MaxView{};
  view.position = position;
  view.gen = next_view_gen_++;
  MaxLoadView(format, unit, view.gen, Now());
}

// Requests an ad for a view, with the latency counted from `at`. Called with mu_ held, first by
// MaxCreateView and then by its own refresh event, so each refresh counts as a load request and
// draws a new outcome.
void AdNetworkSimulation::MaxLoadView(AdFormat format, const std::string& unit, uint64_t gen,
                                      double at) {
  int f = static_cast<int>(format);
  ++load_requests_[static_cast<int>(AdNetwork::Max)][f];
  bool online = Online();
  bool fill = online && DrawFill(AdNetwork::Max, format);
  std::string error = online ? (fill ? "" : DrawError(AdNetwork::Max, format)) : kMaxNoNetwork;
  double due = at + config_.network(AdNetwork::Max).format(format).latency_seconds;
  Schedule(due, [this, format, f, unit, gen, fill, error](double when) {
    auto it = max_views_.find({f, unit});
    if (it == max_views_.end() || it->second.gen != gen) return;  // destroyed or rebuilt
    MaxView& view = it->second;
    auto& events = max_->Events(format);
    MaxAdInfo info = MaxInfo(format, unit);
    if (fill) {
      view.loaded = true;
      // Each successful load is a new ad that may earn its own impression. A visible view earns it
      // right here, after the loaded callback; a hidden one earns it when MaxSetViewVisible shows
      // it.
      view.impressed = false;
      Post([&events, unit, info] { events.loaded.Fire(unit, info); });
      if (view.visible) {
        view.impressed = true;
        ++impressions_[static_cast<int>(AdNetwork::Max)][f];
        Post([&events, unit, info] { events.revenuePaid.Fire(unit, info); });
      }
    } else {
      view.loaded = false;
      MaxErrorInfo err{error, "simulated " + error};
      Post([&events, unit, err] { events.loadFailed.Fire(unit, err); });
    }
    // The network refreshes its views by itself, after a success and after a failure.
    if (config_.banner_refresh_seconds > 0) {
      // The next load is timed from this event's due time. A refresh interval of zero or less ends
      // the chain after the first load, and so does destroying or rebuilding the view.
      Schedule(when + config_.banner_refresh_seconds, [this, format, f, unit, gen](double t) {
        auto again = max_views_.find({f, unit});
        if (again != max_views_.end() && again->second.gen == gen)
          MaxLoadView(format, unit, gen, t);
      });
    }
  });
}

void AdNetworkSimulation::MaxSetViewVisible(AdFormat format, const std::string& unit,
                                            bool visible) {
  std::lock_guard lock(mu_);
  int f = static_cast<int>(format);
  auto it = max_views_.find({f, unit});
  if (it == max_views_.end()) return;
  MaxView& view = it->second;
  view.visible = visible;
  // A view that is still loading needs nothing more here: the load event sees the visible flag and
  // counts the impression itself.
  if (visible && view.loaded && !view.impressed) {
    uint64_t gen = view.gen;
    Schedule(Now(), [this, format, f, unit, gen](double) {
      auto v = max_views_.find({f, unit});
      // The conditions are checked again because the view may have been hidden, rebuilt, destroyed
      // or already counted since the event was scheduled. Show and Hide before one Tick give no
      // impression.
      if (v == max_views_.end() || v->second.gen != gen || v->second.impressed ||
          !v->second.visible || !v->second.loaded) {
        return;
      }
      v->second.impressed = true;
      ++impressions_[static_cast<int>(AdNetwork::Max)][f];
      auto& events = max_->Events(format);
      MaxAdInfo info = MaxInfo(format, unit);
      Post([&events, unit, info] { events.revenuePaid.Fire(unit, info); });
    });
  }
}

void AdNetworkSimulation::MaxDestroyView(AdFormat format, const std::string& unit) {
  std::lock_guard lock(mu_);
  // Events still queued for the view find no entry, or one with another generation, and stop
  // there.
  max_views_.erase({static_cast<int>(format), unit});
}

// --- AdMob ------------------------------------------------------------------------------

void AdNetworkSimulation::AdmobLoadFullScreen(AdFormat format, const std::string& unit,
                                              GoogleAdMob::FullScreenLoadCallback done) {
  std::lock_guard lock(mu_);
  // There is no slot per unit here as there is for MAX: each request is independent and, if
  // filled, yields its own ad object.
  ++load_requests_[static_cast<int>(AdNetwork::Admob)][static_cast<int>(format)];
  bool online = Online();
  bool fill = online && DrawFill(AdNetwork::Admob, format);
  std::string message =
      online ? (fill ? "" : DrawError(AdNetwork::Admob, format)) : kAdmobNoNetwork;
  // The code matters for a failed load alone, and tells being offline from a request without fill.
  int code = online ? kNoFillCode : kNoNetworkCode;
  double due = Now() + config_.network(AdNetwork::Admob).format(format).latency_seconds;
  Schedule(due, [this, format, unit, fill, message, code, done = std::move(done)](double) {
    if (fill) {
      auto ad = std::make_shared<SimAdmobFullScreenAd>(*this, format, unit, AdmobResponse());
      // The callback gets either an ad and no error or a null ad and an error, never both.
      Post([done, ad] {
        if (done) done(ad, std::nullopt);
      });
    } else {
      AdmobError error{code, message};
      Post([done, error] {
        if (done) done(nullptr, error);
      });
    }
  });
}

void AdNetworkSimulation::AdmobShow(const std::shared_ptr<SimAdmobFullScreenAd>& ad) {
  std::lock_guard lock(mu_);
  auto fail = [&](const std::string& message) {
    Schedule(Now(), [this, ad, message](double) {
      Post([ad, message] {
        // A destroyed ad gets no callback, so showing one ends silently although it takes the
        // failure path below.
        if (!ad->destroyed() && ad->OnAdFullScreenContentFailed) {
          ad->OnAdFullScreenContentFailed(AdmobError{1, message});
        }
      });
    });
  };
  if (ad->destroyed() || !ad->can_show_) return fail("The ad has already been shown.");
  // An ad can be shown once. The flag is cleared before the failure draw, so a failed attempt uses
  // the ad up too.
  ad->can_show_ = false;
  if (Draw(config_.network(AdNetwork::Admob).format(ad->format()).display_fail_rate)) {
    return fail("The ad failed to show.");
  }
  Showing s;
  s.id = next_show_id_++;
  s.network = AdNetwork::Admob;
  s.format = ad->format();
  s.unit = ad->adUnitId();
  // The entry shares ownership, so the ad survives until it leaves the screen even if the game
  // lets go of it.
  s.admobAd = ad;
  waiting_.push_back(std::move(s));
  StartNextFullScreen(Now());
}

void AdNetworkSimulation::AdmobLoadBanner(const std::shared_ptr<SimAdmobBannerView>& view) {
  std::lock_guard lock(mu_);
  ++load_requests_[static_cast<int>(AdNetwork::Admob)][static_cast<int>(AdFormat::Banner)];
  // Starting a load outdates the one before it: if two overlap, the first event sees another
  // generation and returns without a callback, and the second reports.
  uint64_t gen = ++view->gen_;
  view->loading_ = true;
  bool online = Online();
  bool fill = online && DrawFill(AdNetwork::Admob, AdFormat::Banner);
  std::string message =
      online ? (fill ? "" : DrawError(AdNetwork::Admob, AdFormat::Banner)) : kAdmobNoNetwork;
  int code = online ? kNoFillCode : kNoNetworkCode;
  double due = Now() + config_.network(AdNetwork::Admob).format(AdFormat::Banner).latency_seconds;
  Schedule(due, [this, view, gen, fill, message, code](double at) {
    if (view->gen_ != gen || view->destroyed()) return;
    view->loading_ = false;
    view->loaded_ = fill;
    view->impressed_ = false;
    if (fill) {
      view->response_ = AdmobResponse();
      Post([view] {
        if (!view->destroyed() && view->OnBannerAdLoaded) view->OnBannerAdLoaded();
      });
      // A hidden view is counted later, when Show schedules the impression. Unlike the MAX views,
      // these do not schedule a refresh; a new ad takes another LoadAd.
      if (view->visible_) AdmobImpressBanner(view, at);
    } else {
      AdmobError error{code, message};
      Post([view, error] {
        if (!view->destroyed() && view->OnBannerAdLoadFailed) view->OnBannerAdLoadFailed(error);
      });
    }
  });
}

void AdNetworkSimulation::AdmobImpressBanner(const std::shared_ptr<SimAdmobBannerView>& view,
                                             double) {
  if (view->impressed_ || !view->loaded_ || !view->visible_ || view->destroyed()) return;
  view->impressed_ = true;
  ++impressions_[static_cast<int>(AdNetwork::Admob)][static_cast<int>(AdFormat::Banner)];
  AdmobAdValue value = AdmobValue(AdFormat::Banner);
  Post([view, value] {
    // Checked again between the callbacks, because the first handler may destroy the view.
    if (view->destroyed()) return;
    if (view->OnAdImpressionRecorded) view->OnAdImpressionRecorded();
    if (!view->destroyed() && view->OnAdPaid) view->OnAdPaid(value);
  });
}

// --- Full-screen ads on screen ----------------------------------------------------------

void AdNetworkSimulation::StartNextFullScreen(double at) {
  // One full-screen ad is on screen at a time across both networks. Called with mu_ held, whenever
  // an ad joins the queue and whenever one finishes.
  if (showing_ || waiting_.empty()) return;
  showing_ = std::move(waiting_.front());
  waiting_.pop_front();
  Showing& s = *showing_;
  s.shownAt = at;
  s.duration = config_.ShowSeconds(s.format);
  // A one-off action set through SetNextUserAction wins over the configured one and is cleared as
  // soon as an ad takes it.
  s.action = next_action_.value_or(config_.user_action);
  next_action_.reset();
  uint64_t id = s.id;
  // Scheduled before the finishing event, so even with a duration of zero the sequence numbers put
  // the display callbacks first.
  Schedule(at, [this, id](double) {
    if (showing_ && showing_->id == id) OnScreenEvents(*showing_);
  });
  // For a 30 second ad, Complete finishes at 30 with the reward earned, Close finishes at 15
  // without it, and Click reports a click at 15 and finishes at 30, also without it.
  switch (s.action) {
    case SimUserAction::Complete:
      Schedule(at + s.duration, [this, id](double t) { FinishFullScreen(id, true, t); });
      break;
    case SimUserAction::Close:
      Schedule(at + s.duration * 0.5, [this, id](double t) { FinishFullScreen(id, false, t); });
      break;
    case SimUserAction::Click:
      Schedule(at + s.duration * 0.5, [this, id](double) { ClickFullScreen(id); });
      Schedule(at + s.duration, [this, id](double t) { FinishFullScreen(id, false, t); });
      break;
  }
}

void AdNetworkSimulation::OnScreenEvents(const Showing& s) {
  ++impressions_[static_cast<int>(s.network)][static_cast<int>(s.format)];
  if (s.network == AdNetwork::Max) {
    auto& events = max_->Events(s.format);
    MaxAdInfo info = MaxInfo(s.format, s.unit);
    // The posted callback needs its own copy of the unit, since the entry may have left the screen
    // by the time it runs.
    std::string unit = s.unit;
    Post([&events, unit, info] {
      events.displayed.Fire(unit, info);
      events.revenuePaid.Fire(unit, info);
    });
  } else {
    auto ad = s.admobAd;
    AdmobAdValue value = AdmobValue(s.format);
    Post([ad, value] {
      if (ad->destroyed()) return;
      if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
      // Each handler may destroy the ad, so the flag is read again before the next one is called.
      if (!ad->destroyed() && ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
      if (!ad->destroyed() && ad->OnAdPaid) ad->OnAdPaid(value);
    });
  }
}

void AdNetworkSimulation::ClickFullScreen(uint64_t id) {
  // The id check drops a click whose ad has already been closed, for example by UserClose, even if
  // another ad is now on screen.
  if (!showing_ || showing_->id != id) return;
  if (showing_->network == AdNetwork::Max) {
    auto& events = max_->Events(showing_->format);
    MaxAdInfo info = MaxInfo(showing_->format, showing_->unit);
    std::string unit = showing_->unit;
    Post([&events, unit, info] { events.clicked.Fire(unit, info); });
  } else {
    auto ad = showing_->admobAd;
    Post([ad] {
      if (!ad->destroyed() && ad->OnAdClicked) ad->OnAdClicked();
    });
  }
}

void AdNetworkSimulation::FinishFullScreen(uint64_t id, bool earned, double at) {
  // Several finish events can exist for one ad, from its planned action and from UserClose. The
  // first to run ends it; the others no longer match the id.
  if (!showing_ || showing_->id != id) return;
  Showing s = std::move(*showing_);
  // The screen has to be free before StartNextFullScreen is called below, or the next ad would not
  // start.
  showing_.reset();
  if (s.network == AdNetwork::Max) {
    auto& events = max_->Events(s.format);
    MaxAdInfo info = MaxInfo(s.format, s.unit);
    bool reward = earned && s.format == AdFormat::Rewarded;
    std::string unit = s.unit;
    Post([&events, unit, info, reward] {
      // The reward comes before the hidden callback, so a handler for the closing already knows
      // whether it was earned.
      if (reward) events.receivedReward.Fire(unit, MaxReward{"coins", 1}, info);
      events.hidden.Fire(unit, info);
    });
  } else {
    auto ad = s.admobAd;
    Post([ad] {
      if (!ad->destroyed() && ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
    });
  }
  // The next ad starts at the moment this one ended, not when the event ran: an ad finishing at
  // 42.0 gives its successor a start time of 42.0.
  StartNextFullScreen(at);
}

std::optional<AdNetworkSimulation::OnScreenAd> AdNetworkSimulation::CurrentAd() const {
  std::lock_guard lock(mu_);
  if (!showing_) return std::nullopt;
  OnScreenAd ad;
  ad.network = showing_->network;
  ad.format = showing_->format;
  ad.unit = showing_->unit;
  ad.shownAt = showing_->shownAt;
  ad.duration = showing_->duration;
  // Counts down the full duration whatever the planned action: shown at 10 for 30 seconds, an ad
  // has 25 left at 15 and 0 at 41. One that will be closed halfway leaves earlier than this
  // suggests.
  ad.remaining = std::max(0.0, showing_->shownAt + showing_->duration - Now());
  ad.action = showing_->action;
  return ad;
}

size_t AdNetworkSimulation::WaitingFullScreenAds() const {
  std::lock_guard lock(mu_);
  return waiting_.size();
}

void AdNetworkSimulation::UserClose() {
  std::lock_guard lock(mu_);
  if (!showing_) return;
  uint64_t id = showing_->id;
  double now = Now();
  // Closing earns the reward once the full duration has passed. This is decided at the call, while
  // the ad leaves the screen at the next Tick; a second call before then is harmless, as its event
  // no longer finds the ad.
  bool earned = now >= showing_->shownAt + showing_->duration;
  Schedule(now, [this, id, earned](double t) { FinishFullScreen(id, earned, t); });
}

std::vector<AdNetworkSimulation::ViewState> AdNetworkSimulation::Views() const {
  std::lock_guard lock(mu_);
  std::vector<ViewState> out;
  for (auto& [key, view] : max_views_) {
    out.push_back({AdNetwork::Max, static_cast<AdFormat>(key.first), key.second,
                   MaxPositionName(view.position), view.visible, view.loaded});
  }
  for (auto& weak : admob_views_) {
    auto view = weak.lock();
    // Views the game has released or destroyed are skipped here, since the list is pruned just
    // when a new banner is created.
    if (!view || view->destroyed()) continue;
    out.push_back({AdNetwork::Admob, AdFormat::Banner, view->unit_,
                   AdmobPositionName(view->position_), view->visible_, view->loaded_});
  }
  return out;
}

int AdNetworkSimulation::LoadRequests(AdNetwork network, AdFormat format) const {
  std::lock_guard lock(mu_);
  // Includes requests that failed, those made while offline and the automatic refreshes of MAX
  // views.
  return load_requests_[static_cast<int>(network)][static_cast<int>(format)];
}

int AdNetworkSimulation::Impressions(AdNetwork network, AdFormat format) const {
  std::lock_guard lock(mu_);
  return impressions_[static_cast<int>(network)][static_cast<int>(format)];
}

bool AdNetworkSimulation::HasSdkKey() const {
  std::lock_guard lock(mu_);
  return max_has_key_;
}

bool AdNetworkSimulation::HasUserConsent() const {
  std::lock_guard lock(mu_);
  return max_consent_;
}
