#pragma once
// Remote configuration: in-app defaults, fetch (with a cache expiration) on a worker thread,
// activation, typed reads and the last fetch's status. Every completion runs on the frame
// loop through the dispatcher; nothing here blocks the caller.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/datetime.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/remote_config/remote_config_backend.h"

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };
enum class TaskStatus { Completed, Faulted, Canceled };

const char* LastFetchStatusName(LastFetchStatus s);
const char* FetchFailureReasonName(FetchFailureReason r);

struct TaskOutcome {
  TaskStatus status = TaskStatus::Completed;
  std::string error;  // set when faulted
  bool IsCompleted() const { return status == TaskStatus::Completed; }
  bool IsFaulted() const { return status == TaskStatus::Faulted; }
  bool IsCanceled() const { return status == TaskStatus::Canceled; }
};

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::string lastFetchError;                       // the reason in words, for the log
  WallTime fetchTime;  // of the last successful fetch
  bool everFetched = false;
};

// A value as text with where it came from; typed reads give nullopt on a mismatch.
struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::StaticValue;
  std::optional<int64_t> AsLong() const;
  std::optional<bool> AsBool() const;
  std::optional<double> AsDouble() const;
};

// An in-app default of any of the value types, kept as the text the service stores.
struct ConfigDefault {
  ConfigDefault(bool v) : text(v ? "true" : "false") {}
  ConfigDefault(int v) : text(std::to_string(v)) {}
  ConfigDefault(long v) : text(std::to_string(v)) {}
  ConfigDefault(long long v) : text(std::to_string(v)) {}
  ConfigDefault(double v);
  ConfigDefault(std::string v) : text(std::move(v)) {}
  ConfigDefault(const char* v) : text(v) {}
  std::string text;
};

// The runtime's slot for it:
//   RemoteConfigService& rc = RemoteConfigService::Current();
// A runtime nobody configured reads the bundled document; the runner installs the back end
// its --remote-config option names (see MakeRemoteConfigBackend).
class RemoteConfigService : public RuntimeService {
 public:
  using Clock = std::function<WallTime()>;
  using Done = std::function<void(const TaskOutcome&)>;
  using ActivateDone = std::function<void(const TaskOutcome&, bool activated)>;

  // On the current runtime: its dispatcher and wall clock, the bundled document.
  RemoteConfigService();
  // The dispatcher must outlive the service. `now` stamps fetch times (machine clock by
  // default). A null back end is offline.
  RemoteConfigService(MainThreadDispatcher& dispatcher,
                      std::unique_ptr<RemoteConfigBackend> backend, Clock now = {});
  ~RemoteConfigService() override;

  // The current runtime's service (created on first use).
  static RemoteConfigService& Current();
  // The current runtime's wall clock, as fetch times are stamped.
  static Clock RuntimeWallClock(Runtime& runtime);
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Replaces the in-app defaults.
  void SetDefaultsAsync(const std::vector<std::pair<std::string, ConfigDefault>>& defaults,
                        Done done);
  // Asks the back end for fresh values unless the last successful fetch is younger than
  // `cacheExpiration` (zero: always ask). A fetch asked for while one runs joins it.
  void FetchAsync(std::chrono::seconds cacheExpiration, Done done);
  // Makes the last fetched values the active ones; `activated` is false when there was
  // nothing new to activate.
  void ActivateAsync(ActivateDone done);

  // Active remote value, else the default, else an empty static value.
  ConfigValue GetValue(const std::string& key) const;
  // Typed reads: a remote value of the wrong type gives the default (with a warning), a
  // missing or mistyped default gives 0 / false.
  int64_t GetLong(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  std::string GetString(const std::string& key) const;

  // Fetches fail at once while this says there is no network (the runtime's reachability
  // for the service made on a runtime).
  void SetReachabilityProbe(std::function<bool()> online) { online_ = std::move(online); }
  // Real fetches hold one of these while in flight (the runtime's, so a virtual clock keeps
  // to wall time meanwhile).
  void SetRealIoSource(std::function<RealIoGate::Ticket()> begin) {
    beginRealIo_ = std::move(begin);
  }

  const ConfigInfo& Info() const { return info_; }
  bool fetchInFlight() const { return flight_ != nullptr; }
  std::string DescribeSource() const { return source_; }

 private:
  struct Link;
  struct Flight;
  static void Post(const std::shared_ptr<Link>& link, std::function<void()> work);
  void Land(RemoteFetchOutcome outcome);
  void Apply(const RemoteFetchOutcome& outcome, std::vector<Done>& waiters);
  ConfigValue DefaultOf(const std::string& key) const;

  std::shared_ptr<Link> link_;  // lets late worker posts find out the service is gone
  std::shared_ptr<RemoteConfigBackend> backend_;
  std::string source_;
  Clock now_;
  std::function<bool()> online_;
  std::function<RealIoGate::Ticket()> beginRealIo_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  bool fetchedPending_ = false;
  ConfigInfo info_;
  std::unique_ptr<Flight> flight_;
};

// Installs on `runtime` the service that the runner's --remote-config option names ("offline",
// an http(s) URL or a file), on the runtime's dispatcher, wall clock and reachability.
// Returns an empty string, or the reason the option was refused (nothing installed then).
std::string InstallRemoteConfig(Runtime& runtime, const std::string& spec,
                                RemoteConfigLimits limits = {});
