/*
 * Keeps three sets of values (defaults, last fetched, active) and moves them along as fetches land
 * and are activated. `FetchAsync` answers from the cache, joins a running fetch, fails for lack of
 * network, or asks the back end either on the spot or on a worker thread. Results come back
 * through the dispatcher to `Apply`, which updates the status and calls the waiters. Typed reads
 * look at the active values first and then at the defaults, so fetched values stay unseen until
 * `ActivateAsync`. Posted work shares a `Link` with the service, which the destructor clears so
 * that late results are dropped.
 */
#include "platform/sdk/remote_config/remote_config_service.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/dispatcher.h"
#include "platform/engine/facades.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/sdk/remote_config/remote_config_document.h"

// Held by shared pointer in the service and in the work it posts, so it can still be asked after
// the service is gone. Null pointers in it mean just that.
struct RemoteConfigService::Link {
  std::mutex mutex;
  MainThreadDispatcher* dispatcher = nullptr;  // guarded: workers post through it
  RemoteConfigService* service = nullptr;      // read and cleared on the frame loop only
};

namespace {
// Kept apart from `Flight` and shared with the worker, which can then still set it after the
// service and its flight have been destroyed.
struct FinishFlag {
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
};
}  // namespace

// One fetch on a worker thread. It exists only from the start of that thread until `Land` or the
// destructor, and `waiters` gathers the callers who joined meanwhile.
struct RemoteConfigService::Flight {
  std::vector<Done> waiters;
  std::shared_ptr<FinishFlag> finish = std::make_shared<FinishFlag>();
  StopThread worker;
};

namespace {

// Long values in warnings are cut: the line is for people.
std::string Shown(const std::string& text) {
  // A text of 50 bytes shows its first 40 and then the dots; one of exactly 40 is shown whole.
  return text.size() <= 40 ? text : text.substr(0, 40) + "...";
}
}  // namespace

const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
  }
  return "Pending";
}

const char* FetchFailureReasonName(FetchFailureReason r) {
  switch (r) {
    case FetchFailureReason::Invalid:
      return "Invalid";
    case FetchFailureReason::Throttled:
      return "Throttled";
    case FetchFailureReason::Error:
      return "Error";
  }
  return "Invalid";
}

std::optional<int64_t> ConfigValue::AsLong() const { return ParseConfigLong(text); }
std::optional<bool> ConfigValue::AsBool() const { return ParseConfigBool(text); }
std::optional<double> ConfigValue::AsDouble() const { return ParseConfigDouble(text); }

ConfigDefault::ConfigDefault(double v) : text(text::ShortestDouble(v)) {}

// `source_` is read from `backend_`, so `backend_` must stay declared before it: members are
// initialized in declaration order. A null back end is replaced first, which makes the later calls
// through `backend_` valid.
RemoteConfigService::RemoteConfigService(MainThreadDispatcher& dispatcher,
                                         std::unique_ptr<RemoteConfigBackend> backend, Clock now)
    : link_(std::make_shared<Link>()),
      backend_(backend ? std::move(backend) : std::make_unique<OfflineRemoteConfigBackend>()),
      source_(backend_->Describe()),
      now_(now ? std::move(now) : Clock(SystemWallTime)) {
  link_->dispatcher = &dispatcher;
  link_->service = this;
}

// The clock keeps a bare pointer, so the runtime must outlive whatever holds the clock.
RemoteConfigService::Clock RemoteConfigService::RuntimeWallClock(Runtime& runtime) {
  Runtime* rt = &runtime;
  return [rt] { return rt->utcNow(); };
}

namespace {
std::function<bool()> RuntimeReachability(Runtime& runtime) {
  Runtime* rt = &runtime;
  return [rt] { return rt->reachability() != NetworkReachability::NotReachable; };
}
}  // namespace

static std::function<RealIoGate::Ticket()> RuntimeRealIo(Runtime& runtime) {
  Runtime* rt = &runtime;
  return [rt] { return rt->BeginRealIo(); };
}

RemoteConfigService::RemoteConfigService()
    : RemoteConfigService(CurrentRuntime().dispatcher(),
                          std::make_unique<FileRemoteConfigBackend>(BundledRemoteConfigPath()),
                          RuntimeWallClock(CurrentRuntime())) {
  // The probe applies to the bundled file as well: with no network reported, a fetch fails before
  // the file is read.
  online_ = RuntimeReachability(CurrentRuntime());
  beginRealIo_ = RuntimeRealIo(CurrentRuntime());
}

std::string InstallRemoteConfig(Runtime& runtime, const std::string& spec,
                                RemoteConfigLimits limits) {
  RemoteConfigBackendChoice choice = MakeRemoteConfigBackend(spec, limits);
  // Returning here leaves the runtime as it was, with any earlier service still in place.
  if (!choice.backend) return choice.error;
  auto service =
      std::make_unique<RemoteConfigService>(runtime.dispatcher(), std::move(choice.backend),
                                            RemoteConfigService::RuntimeWallClock(runtime));
  service->SetReachabilityProbe(RuntimeReachability(runtime));
  // Both hooks are set before the service is handed over, since `FetchAsync` does without the
  // network check or the ticket when they are empty.
  service->SetRealIoSource(RuntimeRealIo(runtime));
  runtime.SetService(std::move(service));
  return "";
}

RemoteConfigService& RemoteConfigService::Current() {
  return CurrentRuntime().Service<RemoteConfigService>();
}

// Cuts the link first, so work already queued finds no service and its callbacks are not called.
// Then it stops the worker, if one is running, and waits up to two seconds for it.
RemoteConfigService::~RemoteConfigService() {
  {
    std::lock_guard lock(link_->mutex);
    link_->dispatcher = nullptr;
    link_->service = nullptr;
  }
  if (!flight_) return;
  flight_->worker.request_stop();
  std::shared_ptr<FinishFlag> finish = flight_->finish;
  std::unique_lock lock(finish->mutex);
  // Back ends answer a stop within milliseconds; only a stuck name lookup can outlast this,
  // and then the worker is left to end on its own (it holds what it uses).
  if (finish->cv.wait_for(lock, std::chrono::seconds(2), [&] { return finish->finished; })) {
    lock.unlock();
    // `finished` is the last thing the worker sets, so this join waits only for the thread to wind
    // up.
    flight_->worker.join();
  } else {
    lock.unlock();
    flight_->worker.detach();
  }
}

// The lock is held during the post itself, so the destructor cannot clear the dispatcher between
// the test and the call. After that the work is dropped.
void RemoteConfigService::Post(const std::shared_ptr<Link>& link, std::function<void()> work) {
  std::lock_guard lock(link->mutex);
  if (link->dispatcher) link->dispatcher->Post(std::move(work));
}

void RemoteConfigService::SetDefaultsAsync(
    const std::vector<std::pair<std::string, ConfigDefault>>& defaults, Done done) {
  // The new defaults count at once, before `done` runs. Keys from an earlier call are gone, and
  // for a key listed twice the last value wins.
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_[key] = value.text;
  Post(link_, [link = link_, done = std::move(done)] {
    if (link->service && done) done(TaskOutcome{});
  });
}

void RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration, Done done) {
  // With an expiration of 3600 s, a success 600 s ago completes at once without asking the back
  // end. A failure since then changes the status, so the next call asks again however recent the
  // last success was.
  if (cacheExpiration.count() > 0 && info_.lastFetchStatus == LastFetchStatus::Success &&
      now_() - info_.fetchTime < cacheExpiration) {
    Post(link_, [link = link_, done = std::move(done)] {
      if (link->service && done) done(TaskOutcome{});
    });
    return;
  }
  if (flight_) {
    flight_->waiters.push_back(std::move(done));
    return;
  }
  // Even this immediate failure goes through the dispatcher, so `done` does not run inside the
  // caller's own call and the status reads Pending until `Apply` runs.
  if (online_ && !online_()) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    RemoteFetchOutcome offline;
    offline.error = "no network connection";
    Post(link_, [link = link_, offline, done = std::move(done)] {
      if (!link->service) return;
      std::vector<Done> waiters{done};
      link->service->Apply(offline, waiters);
    });
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  // The fetch is done by the time this call returns, but its result is applied later. No flight is
  // made, so a second call before then fetches again instead of joining.
  if (backend_->quick()) {
    RemoteFetchOutcome outcome;
    try {
      outcome = backend_->Fetch(StopToken{});
    } catch (const std::exception& e) {
      outcome = RemoteFetchOutcome{};
      outcome.error = e.what();
    }
    Post(link_, [link = link_, outcome = std::move(outcome), done = std::move(done)] {
      if (!link->service) return;
      std::vector<Done> waiters{done};
      link->service->Apply(outcome, waiters);
    });
    return;
  }
  flight_ = std::make_unique<Flight>();
  flight_->waiters.push_back(std::move(done));
  // Taken on the calling thread before the worker starts, so the fetch does not run for a moment
  // without it. With no source set, a default-made ticket fills the place.
  auto ticket =
      std::make_shared<RealIoGate::Ticket>(beginRealIo_ ? beginRealIo_() : RealIoGate::Ticket{});
  // The worker captures shared pointers and not `this`, because it may be detached and outlive the
  // service.
  flight_->worker = StopThread(
      [link = link_, backend = backend_, finish = flight_->finish, ticket](StopToken stop) {
        RemoteFetchOutcome outcome;
        // An exception becomes a failed outcome, so the waiters still get an answer and the finish
        // flag is still set.
        try {
          outcome = backend->Fetch(stop);
        } catch (const std::exception& e) {
          outcome = RemoteFetchOutcome{};
          outcome.error = e.what();
        }
        // The destructor is what asks for a stop here, and by then nobody is left to take the
        // result.
        if (!stop.stop_requested()) {
          Post(link, [link, outcome = std::move(outcome)]() mutable {
            if (link->service) link->service->Land(std::move(outcome));
          });
        }
        // Posted first: the frame the clock may now play is the one that lands it.
        ticket->Release();
        std::lock_guard lock(finish->mutex);
        finish->finished = true;
        finish->cv.notify_all();
      });
}

// Runs on the frame loop as the worker is ending, so the join is short. The waiters are moved out
// before the flight is destroyed, and the flight is cleared before `Apply`, so a callback that
// calls `FetchAsync` again can start a new fetch instead of joining this finished one.
void RemoteConfigService::Land(RemoteFetchOutcome outcome) {
  std::vector<Done> waiters = std::move(flight_->waiters);
  flight_->worker.join();
  flight_.reset();
  Apply(outcome, waiters);
}

// A success replaces the fetched set as a whole. A failure leaves the fetched and active values
// and the fetch time alone, so values fetched earlier can still be activated. The waiters are
// called last and so see the new status through `Info`.
void RemoteConfigService::Apply(const RemoteFetchOutcome& outcome, std::vector<Done>& waiters) {
  TaskOutcome task;
  if (outcome.ok) {
    fetched_ = outcome.values;
    fetchedPending_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchError.clear();
    info_.fetchTime = now_();
    info_.everFetched = true;
    for (const std::string& why : outcome.skipped)
      Debug::LogWarning("RemoteConfig: " + source_ + ": skipped " + why);
    Debug::Log("RemoteConfig: fetched " + std::to_string(fetched_.size()) + " values from " +
               source_);
  } else {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    info_.lastFetchError = outcome.error;
    task.status = TaskStatus::Faulted;
    task.error = outcome.error;
    Debug::LogWarning("RemoteConfig: fetch from " + source_ + " failed: " + outcome.error);
  }
  for (auto& done : waiters)
    if (done) done(task);
}

void RemoteConfigService::ActivateAsync(ActivateDone done) {
  bool activated = false;
  if (fetchedPending_) {
    // The active set is replaced, not merged: a key missing from the new document goes back to its
    // default. A second call with no successful fetch between reports false.
    active_ = fetched_;
    fetchedPending_ = false;
    activated = true;
  }
  Post(link_, [link = link_, done = std::move(done), activated] {
    if (link->service && done) done(TaskOutcome{}, activated);
  });
}

ConfigValue RemoteConfigService::DefaultOf(const std::string& key) const {
  auto it = defaults_.find(key);
  if (it != defaults_.end()) return ConfigValue{it->second, ValueSource::DefaultValue};
  return ConfigValue{"", ValueSource::StaticValue};
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
  auto it = active_.find(key);
  // Presence decides, not content: a remote value with empty text still hides the default.
  if (it != active_.end()) return ConfigValue{it->second, ValueSource::RemoteValue};
  return DefaultOf(key);
}

// With remote text "12abc" and default "5" this warns and returns 5. If the default is missing or
// is no integer either, the result is 0, and a bad default gives no warning.
int64_t RemoteConfigService::GetLong(const std::string& key) const {
  ConfigValue v = GetValue(key);
  if (auto n = v.AsLong()) return *n;
  if (v.source == ValueSource::RemoteValue) {
    Debug::LogWarning("RemoteConfig: \"" + key + "\" = \"" + Shown(v.text) +
                      "\" is not an integer; using the default");
    v = DefaultOf(key);
    if (auto n = v.AsLong()) return *n;
  }
  return 0;
}

bool RemoteConfigService::GetBool(const std::string& key) const {
  ConfigValue v = GetValue(key);
  if (auto b = v.AsBool()) return *b;
  // Only a remote value has something to fall back on; a default that did not convert goes
  // straight to false.
  if (v.source == ValueSource::RemoteValue) {
    Debug::LogWarning("RemoteConfig: \"" + key + "\" = \"" + Shown(v.text) +
                      "\" is not a boolean; using the default");
    v = DefaultOf(key);
    if (auto b = v.AsBool()) return *b;
  }
  return false;
}

// Any text is a valid string, so a remote value is returned as it is with no fallback by type, and
// an unknown key gives an empty string.
std::string RemoteConfigService::GetString(const std::string& key) const {
  return GetValue(key).text;
}
