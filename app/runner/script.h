#pragma once
// The runner's script language: parsing, checking and playing a script against a GameHost.
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/game_host.h"

namespace runner {

struct ScriptLine {
  int number = 0;                  // 1-based line in the file
  std::string text;                // as written, for messages
  std::vector<std::string> words;  // words[0] is the command
};

struct Script {
  std::string file;  // shown in messages
  std::vector<ScriptLine> lines;
};

struct ScriptIssue {
  int line = 0;
  std::string message;
};

// Splits the text into lines and words: blank lines and lines starting with '#' are skipped,
// words are split on spaces and tabs, "..." quotes one word (\" and \\ inside).
std::optional<ScriptIssue> ParseScript(const std::string& file, std::string_view text, Script& out);

// kUnsaved: the run ended with values its profile could not save.
enum ExitCode { kPassed = 0, kFailed = 1, kBadScript = 2, kUnsaved = 3 };

// Keeps the log lines written since the last mark, for expect-log and wait-log. SDK worker
// threads may log, hence the lock.
class ScriptLog : public LogSink {
 public:
  void Write(const LogLine& line) override;
  void Mark();
  bool Contains(std::string_view text) const;
  // Looks for text in the lines from `from` on and moves `from` past them.
  bool ContainsFrom(size_t& from, std::string_view text) const;
  std::string FirstContaining(std::string_view text) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class ScriptRunner {
 public:
  // `log` must have been given to the host before it started (HostOptions::logSinks), so the
  // window sees the start-up's lines. `out` gets what print-like lines print; `err` the
  // failure message.
  ScriptRunner(GameHost& host, std::shared_ptr<ScriptLog> log, std::ostream& out,
               std::ostream& err);
  ~ScriptRunner();

  // Checks every line, then plays them in order. Returns an ExitCode.
  int Run(const Script& script);

 private:
  struct Failed;
  struct Bad;
  void Check(const ScriptLine& line);
  void Execute(const ScriptLine& line);
  Runtime& rt() { return host_.runtime(); }

  GameHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<ScriptLog> log_;
};

// Reads and parses the script at `path` ("-": standard input); false (with the reason on
// `err`) when it cannot be read or parsed.
bool LoadScript(const std::string& path, Script& script, std::ostream& err);

// Starts the game with `options`, plays the script and quits. Returns an ExitCode.
int RunScript(const Script& script, HostOptions options, std::ostream& out, std::ostream& err);

}  // namespace runner
