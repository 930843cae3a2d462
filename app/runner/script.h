#pragma once
// The runner's script language: parsing, checking and playing a script against a GameHost.
#include <chrono>
#include <deque>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/runner/game_host.h"
#include "app/runner/script_parse.h"

namespace runner {

// kUnsaved: the run ended with values its profile could not save.
enum ExitCode { kPassed = 0, kFailed = 1, kBadScript = 2, kUnsaved = 3 };

// The log lines written since the last mark, for expect-log, expect-no-log, expect-log-count
// and wait-log, and the error-level lines for --fail-on-error-log. A soak runs for hours
// without a mark, so memory stays flat: a line written again only counts again, the texts
// the script's lines will ask about (Watch) keep exact counts however long the window, and
// past kMaxKeptBytes of distinct lines the oldest go (a query for a text nobody watched then
// sees the newer lines only). Errors keep the last kMaxKeptErrors and a running count. SDK
// worker threads may log, hence the lock.
class ScriptLog : public LogSink {
 public:
  static constexpr size_t kMaxKeptBytes = 4u << 20;
  static constexpr size_t kMaxKeptErrors = 256;

  void Write(const LogLine& line) override;
  void Mark();
  // A text a later line will look for: its matches are counted as they are written.
  void Watch(std::string_view text);
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  // Looks for text in the lines from `from` on and moves `from` past them.
  bool ContainsFrom(size_t& from, std::string_view text) const;
  std::string FirstContaining(std::string_view text) const;
  // The first error-level line written after the first `seen` ones; moves `seen` to the end.
  std::optional<std::string> NewError(size_t& seen) const;
  // What is held, for the soak's figures and the tests.
  size_t keptBytes() const;

 private:
  struct Kept {
    std::string text;
    size_t count = 0;
  };
  struct Watched {
    size_t count = 0;
    std::string first;
  };
  void Forget();

  mutable std::mutex mutex_;
  std::deque<Kept> kept_;                  // distinct lines in the order first written
  size_t dropped_ = 0;                     // distinct lines forgotten from the front
  size_t keptBytes_ = 0;
  std::unordered_map<std::string, size_t> where_;  // text -> its index (dropped_ + offset)
  std::map<std::string, Watched, std::less<>> watched_;
  std::deque<std::string> errors_;
  size_t errorsDropped_ = 0;
};

// How a run treats failures, and what it leaves behind.
struct RunControls {
  bool keepGoing = false;       // record failed expectations, go on, sum up at the end
  bool failOnErrorLog = false;  // an error-level log line fails the line it came from
  double timeoutSeconds = 0;    // wall-clock limit for the whole run; 0: none
  std::string traceFile;        // one JSON line per script line
};

// The outcome of one line.
struct LineOutcome {
  int code = kPassed;
  std::string message;  // "FILE:LINE: reason" when the line did not hold
};

// A button the script holds down.
struct HeldButton {
  std::string name;
  bool virtualButton = false;  // the touch kit's, else the engine's
  double releaseAt = -1;       // unscaled time; -1: until released
};

class ScriptRunner {
 public:
  // `log` must have been given to the host before it started (HostOptions::logSinks), so the
  // start-up's lines are seen. `out` gets what print-like lines print; `err` the failures.
  // A front end that draws (the window) drives the frames through HostOptions::frame; the
  // runner then plays a script in it exactly as headless.
  ScriptRunner(GameHost& host, std::shared_ptr<ScriptLog> log, std::ostream& out, std::ostream& err,
               RunControls controls = {});
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Checks every line, then plays them in order. Returns an ExitCode.
  int Run(const Script& script);
  // Checks and plays one line at once (live driving, one line at a time).
  LineOutcome RunLine(const std::string& file, const ScriptLine& line);
  // Reads lines from `in` as they arrive, plays each at once and answers each on `out` with
  // "ok" or "fail FILE:LINE: reason". Returns 0 when every line held, else the worst code.
  int RunInteractive(std::istream& in, const std::string& file = "<stdin>");

  // Set up for a trace or a timeout that cannot be honoured ("" when fine).
  const std::string& setupError() const { return setupError_; }

 private:
  friend class LineContext;
  class Watchdog;

  void Check(const ScriptLine& line);
  void Execute(const ScriptLine& line);
  // One frame with the runner's own per-frame work around it.
  void Frame();
  void AfterLine();
  void Trace(const std::string& file, const ScriptLine& line, const LineOutcome& outcome,
             double wallStart);
  void SyncWithRestarts();
  Runtime& rt() { return host_.runtime(); }

  GameHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<ScriptLog> log_;
  RunControls controls_;
  std::string setupError_;
  std::ofstream trace_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<Watchdog> watchdog_;
  std::string where_;  // "FILE:LINE" of the line playing
  bool timedOut_ = false;
  size_t errorsSeen_ = 0;
  uint64_t gameErrorsSeen_ = 0;

  // Input the script holds down, re-fed where the engine wants it every frame.
  std::map<std::string, float> heldAxes_;
  std::vector<HeldButton> heldButtons_;
  int restartsSeen_ = 0;
  size_t urlMark_ = 0, eventMark_ = 0, revenueMark_ = 0;
  std::mt19937 monkeyRandom_;
};

// Reads and parses the script at `path` ("-": standard input); false (with the reason on
// `err`) when it cannot be read or parsed.
bool LoadScript(const std::string& path, Script& script, std::ostream& err);

// Starts the game with `options`, plays the script and quits. Returns an ExitCode.
int RunScript(const Script& script, HostOptions options, std::ostream& out, std::ostream& err,
              RunControls controls = {});
// Starts the game and plays lines from `in` as they arrive (--interactive).
int RunInteractive(std::istream& in, HostOptions options, std::ostream& out, std::ostream& err,
                   RunControls controls = {});

// The script lines' part of --help, from the command table.
std::string ScriptLinesHelp();

}  // namespace runner
