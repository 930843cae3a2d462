/*
 * Takes named events, writes each to a JSON lines file when one is open, then keeps it in a
 * bounded queue that Last and Count search. Callables missing from the settings get defaults in
 * the constructor, so the other methods can call the clock and the probe unchecked. Dependency
 * answers travel through the dispatcher, and a shared link tells a posted answer whether the
 * service still exists.
 */
#include "platform/sdk/analytics/analytics_service.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/dispatcher.h"
#include "platform/engine/facades.h"
#include "platform/engine/log.h"

// Held jointly by the service and its posted callbacks, so it can outlive the service; the
// destructor sets both pointers to null.
struct AnalyticsService::Link {
  std::mutex mutex;
  AnalyticsService* service = nullptr;
  MainThreadDispatcher* dispatcher = nullptr;
};

const char* DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

AnalyticsService::AnalyticsService(MainThreadDispatcher& dispatcher, Settings settings)
    : link_(std::make_shared<Link>()), settings_(std::move(settings)) {
  link_->service = this;
  link_->dispatcher = &dispatcher;
  if (!settings_.now) settings_.now = SystemWallTime;
  if (!settings_.dependencyProbe)
    settings_.dependencyProbe = [] { return DependencyStatus::Available; };
  file_ = std::make_unique<JsonLinesFile>(settings_.eventsFile, "Analytics", "events");
}

namespace {
AnalyticsService::Settings RuntimeSettings(Runtime& runtime = CurrentRuntime()) {
  AnalyticsService::Settings settings;
  // The clock keeps this pointer, so the runtime must outlive the service that uses these
  // settings.
  Runtime* rt = &runtime;
  settings.now = [rt] { return rt->utcNow(); };
  return settings;
}
}  // namespace

AnalyticsService::AnalyticsService()
    : AnalyticsService(CurrentRuntime().dispatcher(), RuntimeSettings()) {}

AnalyticsService& AnalyticsService::InstallOn(Runtime& runtime, const std::string& directory) {
  Settings settings = RuntimeSettings(runtime);
  if (!directory.empty()) settings.eventsFile = directory + "/analytics.jsonl";
  return runtime.SetService(std::make_unique<AnalyticsService>(runtime.dispatcher(), settings));
}

AnalyticsService& AnalyticsService::Current() {
  return CurrentRuntime().Service<AnalyticsService>();
}

AnalyticsService::~AnalyticsService() {
  {
    // Taking the lock waits out a Post in progress, so the dispatcher pointer is not cleared
    // between its null test and its use.
    std::lock_guard lock(link_->mutex);
    link_->service = nullptr;
    link_->dispatcher = nullptr;
  }
}

void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // The probe runs at once on the caller's thread: if it throws, nothing has been posted and done
  // never runs.
  DependencyStatus status = settings_.dependencyProbe();
  std::lock_guard lock(link_->mutex);
  if (!link_->dispatcher) return;
  link_->dispatcher->Post([link = link_, status, done = std::move(done)] {
    // Posted work may run after the service is gone; the answer is then dropped.
    if (link->service && done) done(status);
  });
}

void AnalyticsService::LogEvent(std::string_view name) { LogEvent(name, {}); }

void AnalyticsService::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  if (!collectionEnabled_ || name.empty()) {
    ++dropped_;
    return;
  }
  AnalyticsEvent event{std::string(name), std::move(parameters), settings_.now()};
  Write(event);
  // A limit of 0 must leave here: the size test below would hold for an empty queue and pop from
  // it.
  if (settings_.memoryLimit == 0) return;
  if (events_.size() >= settings_.memoryLimit) events_.pop_front();
  events_.push_back(std::move(event));
}

void AnalyticsService::Write(const AnalyticsEvent& event) {
  if (!file_->isOpen()) return;
  nlohmann::ordered_json line;
  line["time"] = FormatUtcTimestamp(event.time);
  line["event"] = event.name;
  // Starting from an object makes an event without parameters write {} rather than null. A
  // repeated name keeps its first place but takes the last value.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : event.parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  line["params"] = std::move(params);
  file_->Append(line);
}

// Searches from the newest end. The pointer leads into the queue and holds until LogEvent evicts
// that event.
const AnalyticsEvent* AnalyticsService::Last(std::string_view name) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

size_t AnalyticsService::Count(std::string_view name) const {
  size_t n = 0;
  for (const auto& e : events_) n += e.name == name;
  return n;
}
