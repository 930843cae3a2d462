#pragma once
// The analytics service: a collection switch and named events with ordered parameters,
// written as JSON lines to a file and kept in memory (the latest ones) for tests and tools.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/json_lines.h"
#include "platform/engine/runtime.h"

// What the dependency check on the device can report.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double, int64_t> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  WallTime time;
};

// The runtime's slot for it: AnalyticsService::Current(). Unconfigured, it keeps events in
// memory only; the runner points it at a file next to the profile.
class AnalyticsService : public RuntimeService {
 public:
  struct Settings {
    // JSON lines go here; empty keeps events in memory only.
    std::string eventsFile{};
    // How many of the latest events stay in memory.
    size_t memoryLimit = 4096;
    // Stands in for the device check; may throw, as starting the real check can.
    std::function<DependencyStatus()> dependencyProbe{};
    std::function<WallTime()> now{};
  };

  // On the current runtime: its dispatcher and wall clock, memory only.
  AnalyticsService();
  // The dispatcher must outlive the service.
  AnalyticsService(MainThreadDispatcher& dispatcher, Settings settings);
  ~AnalyticsService() override;

  static AnalyticsService& Current();
  // Installs on `runtime` a service writing `directory`/analytics.jsonl (memory only when
  // `directory` is empty), on the runtime's dispatcher and wall clock.
  static AnalyticsService& InstallOn(Runtime& runtime, const std::string& directory);
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // Checks the device; the answer arrives on the frame loop. Throws when the check
  // cannot be started.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

  // Collection is on from the start; events logged while it is off are dropped.
  void SetAnalyticsCollectionEnabled(bool on) { collectionEnabled_ = on; }
  bool collectionEnabled() const { return collectionEnabled_; }

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

  const std::deque<AnalyticsEvent>& events() const { return events_; }
  size_t droppedCount() const { return dropped_; }
  const std::string& eventsFile() const { return settings_.eventsFile; }
  // The last event of that name, or nullptr.
  const AnalyticsEvent* Last(std::string_view name) const;
  size_t Count(std::string_view name) const;

 private:
  struct Link;
  void Write(const AnalyticsEvent& event);

  std::shared_ptr<Link> link_;
  Settings settings_;
  std::unique_ptr<JsonLinesFile> file_;
  bool collectionEnabled_ = true;
  std::deque<AnalyticsEvent> events_;
  size_t dropped_ = 0;
};

