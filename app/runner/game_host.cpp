/*
 * Builds the game's Runtime from the runner's options and keeps it across restarts. The
 * constructor settles what lasts for the whole session (profile, log sinks, seed, wall clock),
 * then StartRuntime assembles a runtime from it and finishes by loading scene 0. Restart goes
 * through StartRuntime again, so whatever must survive lives in the host and not in the runtime. A
 * setting the caller named that cannot be used throws HostError, while a broken bundled file is
 * only logged. Frame is the way in for drivers; with a frame hook set, the hook has to call
 * PlayFrame for the game to move.
 */
#include "app/runner/game_host.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

#include "monetization/telemetry_bridge.h"
#include "platform/engine/data_files.h"
#include "platform/sdk/ads/ad_networks.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "platform/sdk/remote_config/remote_config_service.h"
#include "platform/store/memory_store.h"
#include "platform/store/profile_store.h"
#include "scenes/game_setup.h"
#include "scenes/scene_builders.h"

namespace runner {
namespace {

constexpr const char* kBundledAdsConfig = "ads_sim.json";  // in the data folder

// Lets a memory profile outlive the runtime that uses it, so a restart finds its values.
class SharedStore final : public SettingsStore {
 public:
  explicit SharedStore(std::shared_ptr<SettingsStore> inner) : inner_(std::move(inner)) {}
  int GetInt(const std::string& k, int d) const override { return inner_->GetInt(k, d); }
  void SetInt(const std::string& k, int v) override { inner_->SetInt(k, v); }
  float GetFloat(const std::string& k, float d) const override { return inner_->GetFloat(k, d); }
  void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v); }
  std::string GetString(const std::string& k, const std::string& d) const override {
    return inner_->GetString(k, d);
  }
  void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v); }
  bool HasKey(const std::string& k) const override { return inner_->HasKey(k); }
  void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
  std::vector<Entry> Entries() const override { return inner_->Entries(); }
  std::string Describe() const override { return inner_->Describe(); }

 private:
  // Held together with GameHost::memoryStore_. The runtime owns only this wrapper, so destroying
  // the runtime drops one reference and the values stay.
  std::shared_ptr<SettingsStore> inner_;
};

// The offset in force at this moment, summer time included: two hours east of UTC gives 7200.
// Falls back to 0 when the time cannot be converted.
int64_t MachineUtcOffset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return static_cast<int64_t>(local.tm_gmtoff);
}

}  // namespace

// 1970-01-01 gives 0 and 1970-01-02 gives 86400; no time zone is applied here.
std::optional<int64_t> ParseLocalDate(const std::string& text) {
  DateTime d;
  if (!DateTime::Parse(text, d)) return std::nullopt;
  // The wall clock runs from 1970 to the end of 9999; outside that dates mean nothing.
  if (d.seconds < 0 || d.seconds > 253402300799LL) return std::nullopt;
  return d.seconds;
}

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
  // frameSeconds divides by fps, so zero has to be refused before any frame is played.
  if (options_.fps < 1) throw HostError("the frame rate must be at least 1");
  // Must precede StartRuntime, which looks up the bundled ad and remote configuration files in the
  // data folder.
  if (!options_.dataDir.empty()) SetDataDirectory(options_.dataDir);
  if (options_.memoryProfile) {
    memoryStore_ = std::make_shared<MemoryStore>();
  } else {
    profilePath_ = options_.profilePath.empty() ? DefaultProfilePath() : options_.profilePath;
    // Telemetry files live next to the profile.
    telemetryDir_ = std::filesystem::path(profilePath_).parent_path().string();
    // A bare file name such as "save.db" has no parent path, so the current directory stands for
    // it.
    if (telemetryDir_.empty()) telemetryDir_ = ".";
  }
  if (!options_.quiet) stdoutSink_ = std::make_shared<StdoutSink>();
  if (!options_.logFile.empty()) {
    auto file = std::make_shared<FileSink>(options_.logFile);
    if (!file->ok()) throw HostError("cannot open the log file " + options_.logFile);
    fileSink_ = file;
  }
  if (options_.seed == 0) {
    // One seed for the whole session, so a restart repeats what the first run drew.
    std::random_device device;
    // Setting the lowest bit keeps the drawn seed from being 0, the value that means "take one
    // from the machine".
    options_.seed = device() | 1u;
  }
  int64_t offset = options_.localDate ? 0 : MachineUtcOffset();
  // With a date the offset is 0, so local and UTC time agree: 86400 local seconds become 86400000
  // ms. Without one the system clock already gives UTC.
  int64_t utcMs = options_.localDate
                      ? (*options_.localDate - offset) * 1000
                      : std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  StartRuntime(utcMs, offset);
}

GameHost::~GameHost() { StopRuntime(); }

std::string GameHost::profileDescription() const {
  return options_.memoryProfile ? "memory" : profilePath_;
}

void GameHost::StartRuntime(int64_t wallClockUtcMs, int64_t utcOffset) {
  RuntimeConfig config;
  // A stand-in until the profile opens, so what opening it logs reaches our sinks.
  config.store = std::make_unique<MemoryStore>();
  if (options_.realClock) config.clock = std::make_unique<RealClock>();
  config.seed = options_.seed;
  // The runtime takes whole seconds and the rest apart: 1500 ms becomes 1 second and 500
  // milliseconds.
  config.wallClockStart = wallClockUtcMs / 1000;
  config.wallClockStartMilliseconds = static_cast<int>(wallClockUtcMs % 1000);
  config.utcOffsetSeconds = utcOffset;
  config.network = options_.network;
  runtime_ = std::make_unique<Runtime>(std::move(config));
  Runtime& rt = *runtime_;

  Logger& log = rt.logger();
  // The sinks are shared pointers kept by the host, so every runtime it starts writes to the same
  // ones.
  if (stdoutSink_) log.AddSink(stdoutSink_);
  if (fileSink_) log.AddSink(fileSink_);
  for (auto& sink : options_.logSinks) log.AddSink(sink);
  log.SetForced(options_.forceLog);

  if (memoryStore_) {
    rt.ReplaceStore(std::make_unique<SharedStore>(memoryStore_));
  } else {
    // Never a throw-away store in the profile's place: a run that cannot save stops here.
    ProfileOpening profile = OpenProfile(profilePath_);
    if (!profile.store) throw HostError(profile.error);
    rt.ReplaceStore(std::move(profile.store));
  }

  scenes::RegisterComponentTypes();
  scenes::InstallPlatformServices(rt);
  AdNetworks& ads = rt.Service<AdNetworks>();
  if (AdNetworkSimulation* sim = ads.simulation()) {
    if (!options_.adsConfig.empty()) {
      // LoadConfig answers with the reason it failed, or an empty string on success.
      std::string error = sim->LoadConfig(options_.adsConfig);
      if (!error.empty()) throw HostError("--ads-config: " + error);
    } else if (std::string bundled = DataPath(kBundledAdsConfig);
               std::filesystem::exists(bundled)) {
      std::string error = sim->LoadConfig(bundled);
      if (!error.empty()) Debug::LogError("ads: " + error + "; using the built-in values");
    }
    // Applied after the configuration is loaded, so a fill set during the session wins over the
    // file once the app restarts. On the first start the list is empty.
    for (const FillSetting& f : fills_) sim->SetFill(f.network, f.format, f.fill);
  }

  if (!options_.remoteConfig.empty()) {
    std::string error = InstallRemoteConfig(rt, options_.remoteConfig);
    if (!error.empty()) throw HostError(error);
  } else if (std::string bundled = BundledRemoteConfigPath(); std::filesystem::exists(bundled)) {
    std::string error = InstallRemoteConfig(rt, bundled);
    if (!error.empty()) Debug::LogError("remote config: " + error);
  }

  AnalyticsService::InstallOn(rt, telemetryDir_);
  AttributionService::InstallOn(rt, telemetryDir_);
  InstallTelemetryBridge();  // the ad service reports through the services above

  if (options_.runtimeStarted) options_.runtimeStarted(rt);
  if (options_.registerBuildList)
    options_.registerBuildList(rt);
  else
    scenes::RegisterBuildList(rt);
  if (!rt.buildList().Find(0)) throw HostError("the build list has no scene 0");
  rt.LoadSceneNow(0);
}

void GameHost::StopRuntime() { runtime_.reset(); }

// Values lost at earlier restarts stay in the sum: 2 lost at a restart and 1 still pending now
// give 3.
size_t GameHost::FlushProfile() { return unsavedAtRestarts_ + runtime_->store().Flush(); }

void GameHost::Frame() {
  if (closed_) return;
  if (options_.frame) {
    // Once set, closed_ is not cleared, not even by Restart, and later calls return at the top of
    // Frame. A hook that called Frame instead of PlayFrame would call itself without end.
    if (!options_.frame(*this)) closed_ = true;
    return;
  }
  PlayFrame();
}

void GameHost::PlayFrame() {
  if (options_.realClock)
    runtime_->Frame();
  else
    runtime_->Frame(frameSeconds());
}

void GameHost::Restart() {
  // The device carries on: its clock, its network.
  int64_t utcMs = runtime_->utcNowMilliseconds();
  int64_t offset = runtime_->utcOffsetSeconds();
  options_.network = runtime_->reachability();
  // The last chance to save this runtime's values; the ones that still fail are counted for
  // FlushProfile.
  unsavedAtRestarts_ += runtime_->store().Flush();
  // The old runtime, with the store it owns, must be gone before StartRuntime opens the same
  // profile path again.
  StopRuntime();
  ++restarts_;
  StartRuntime(utcMs, offset);
}

AdNetworkSimulation* GameHost::adSimulation() {
  AdNetworks* ads = runtime_->FindService<AdNetworks>();
  return ads ? ads->simulation() : nullptr;
}

std::string GameHost::SetAdFill(const std::string& network, const std::string& format, bool fill) {
  auto n = ParseAdNetwork(network);
  if (!n) return "unknown ad network \"" + network + "\" (max or admob)";
  auto f = ParseAdFormat(format);
  if (!f) {
    return "unknown ad format \"" + format + "\" (interstitial, rewarded, banner, mrec or appopen)";
  }
  AdNetworkSimulation* sim = adSimulation();
  if (!sim) return "the ad networks are not simulated in this build";
  sim->SetFill(*n, *f, fill);
  // Replaces any earlier entry for the same pair, so fills_ holds at most one per network and
  // format and a restart replays only the latest choice.
  std::erase_if(fills_, [&](const FillSetting& s) { return s.network == *n && s.format == *f; });
  fills_.push_back({*n, *f, fill});
  return "";
}

}  // namespace runner
