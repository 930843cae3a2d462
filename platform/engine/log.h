#pragma once
// The game's one log: Debug::Log and friends, a global on/off switch and sinks.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// Where written lines go. Sinks see only lines that pass the on/off switch.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// Standard output: warnings prefixed "warning: ", errors "error: ".
class StdoutSink : public LogSink {
 public:
  void Write(const LogLine& line) override;
};

// Appends lines to a file (same prefixes as stdout).
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void Write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
};

// Keeps every line, for tests and for the runner's expect-log window.
class MemorySink : public LogSink {
 public:
  void Write(const LogLine& line) override { lines.push_back(line); }
  bool Contains(std::string_view text) const;
  std::vector<LogLine> lines;
};

class Logger {
 public:
  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // The switch the game flips (the start screen turns it off).
  void SetEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // Lines keep flowing while the switch is off (QA and tests).
  void SetForced(bool on) { forced_ = on; }
  bool forced() const { return forced_; }
  void Write(LogLevel level, std::string_view text);

 private:
  std::mutex mutex_;  // SDK worker threads may log
  std::vector<std::shared_ptr<LogSink>> sinks_;
  bool enabled_ = true;
  bool forced_ = false;
};

// Facade over the current runtime's logger (stderr when no runtime is running).
struct Debug {
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void SetLogEnabled(bool on);
  static bool IsLogEnabled();
};

// The logger Debug writes to; set by the runtime while it runs.
Logger* CurrentLogger();
void SetCurrentLogger(Logger* logger);
