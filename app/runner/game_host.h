#pragma once
// The game host: builds the Runtime from the runner's options (profile store, clock, seed,
// date, network, ad simulation, remote configuration, telemetry files), registers the build
// list, loads scene 0 and plays frames. The headless runner and the window front end share it;
// nothing here knows about scripts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/ads/ad_formats.h"

class MemoryStore;
class AdNetworkSimulation;

namespace runner {

class GameHost;

// A setting the host cannot start with (a broken --ads-config file, an unusable
// --remote-config, a log file that cannot be opened).
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  std::string profilePath;  // empty: DefaultProfilePath()
  bool memoryProfile = false;
  uint32_t seed = 0;  // 0: seeded from the machine
  // Local wall-clock time at start (seconds since 1970 in local time); runs with a date use
  // a UTC offset of 0 so they repeat on every machine.
  std::optional<int64_t> localDate;
  int fps = 60;
  bool realClock = false;  // the window; the runner plays a virtual clock
  NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string dataDir;       // empty: found as data_files.h says
  std::string adsConfig;     // empty: ads_sim.json of the data folder when present
  std::string remoteConfig;  // empty: the bundled document
  std::string logFile;
  bool quiet = false;     // no game log on standard output
  bool forceLog = false;  // lines flow while the game has its log switched off
  // Sinks that see every line of every runtime the host starts (the script's log window).
  std::vector<std::shared_ptr<LogSink>> logSinks;
  // Fills the build list; scenes::RegisterBuildList when empty (tests pass their own).
  std::function<void(Runtime&)> registerBuildList;

  // Front-end hooks; the headless runner leaves them empty.
  // Plays one frame for whoever drives the host (a script): the window polls its events,
  // calls GameHost::PlayFrame() and draws. Returns false once the player has closed the
  // window; the host then counts as closed and plays nothing more.
  std::function<bool(GameHost&)> frame;
  // Called on each runtime the host starts (the first and every restart) once its services
  // are installed and before scene 0 is built, so the front end can attach to it.
  std::function<void(Runtime&)> runtimeStarted;
  // Writes what the screen shows to `path`; false with the reason in `error`.
  std::function<bool(const std::string& path, std::string& error)> screenshot;
};

class GameHost {
 public:
  // Starts the app: the runtime, its services, scene 0. Throws HostError on bad settings.
  explicit GameHost(HostOptions options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  Runtime& runtime() { return *runtime_; }
  const HostOptions& options() const { return options_; }
  // Seconds one frame lasts on the virtual clock.
  double frameSeconds() const { return 1.0 / options_.fps; }

  // One frame, through the front end's frame hook when there is one.
  void Frame();
  // One frame of the game itself: 1/fps on the virtual clock, or what the real clock says.
  void PlayFrame();
  // The player closed the window (the frame hook said so).
  bool closed() const { return closed_; }
  // Quits the app and starts it again on the same profile: run state is cleared; the
  // network, the ad fill settings and the wall clock carry on as the device's would.
  void Restart();
  int restarts() const { return restarts_; }

  // The ad simulation, or nullptr when real networks are installed.
  AdNetworkSimulation* adSimulation();
  // Whether loads from now on succeed, kept across restarts. Returns "" or the reason.
  std::string SetAdFill(const std::string& network, const std::string& format, bool fill);

  // Tries once more to save what the profile could not save yet and returns how many
  // values of this session (restarts included) never reached it; a run with any must not
  // end as if it had saved.
  size_t FlushProfile();

  // Where the profile lives ("memory" for a memory profile) and its telemetry directory.
  std::string profileDescription() const;
  const std::string& telemetryDirectory() const { return telemetryDir_; }

 private:
  void StartRuntime(int64_t wallClockUtcMs, int64_t utcOffset);
  void StopRuntime();

  HostOptions options_;
  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<MemoryStore> memoryStore_;  // a memory profile outlives each runtime
  std::string profilePath_;
  std::string telemetryDir_;
  std::shared_ptr<LogSink> stdoutSink_, fileSink_;
  struct FillSetting {
    AdNetwork network;
    AdFormat format;
    bool fill;
  };
  std::vector<FillSetting> fills_;
  int restarts_ = 0;
  bool closed_ = false;
  size_t unsavedAtRestarts_ = 0;  // values lost when a run was restarted
};

// Local seconds since 1970 for "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS" from 1970 to 9999;
// nullopt otherwise.
std::optional<int64_t> ParseLocalDate(const std::string& text);

}  // namespace runner
