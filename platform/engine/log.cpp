/*
 * Carries log lines from the Debug calls to the current logger, which passes them to its sinks.
 * Without a logger, lines go straight to stdout.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

namespace {
// Not owned: whoever sets it has to clear it before the logger is destroyed.
Logger* g_logger = nullptr;

std::string Prefixed(const LogLine& line) {
  switch (line.level) {
    case LogLevel::Warning: return "warning: " + line.text;
    case LogLevel::Error: return "error: " + line.text;
    default: return line.text;
  }
}
}  // namespace

void StdoutSink::Write(const LogLine& line) {
  std::string out = Prefixed(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// A failed open leaves file_ null, and Write then drops its lines.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::Write(const LogLine& line) {
  if (!file_) return;
  std::string out = Prefixed(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), file_);
  std::fflush(file_);
}

bool MemorySink::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

void Logger::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  // Removes every entry holding this pointer, so a sink added twice goes in one call.
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Logger::Write(LogLevel level, std::string_view text) {
  // Either flag is enough to let a line through.
  if (!enabled_ && !forced_) return;
  LogLine line{level, std::string(text)};
  // Held while the sinks write, which keeps lines from several threads in one order. A sink must
  // not add or remove sinks from its Write, as that would change the list being walked.
  std::lock_guard lock(mutex_);
  for (auto& sink : sinks_) sink->Write(line);
}

Logger* CurrentLogger() { return g_logger; }
void SetCurrentLogger(Logger* logger) { g_logger = logger; }

static void WriteLine(LogLevel level, std::string_view text) {
  if (g_logger) {
    g_logger->Write(level, text);
    return;
  }
  StdoutSink().Write(LogLine{level, std::string(text)});
}

void Debug::Log(std::string_view text) { WriteLine(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { WriteLine(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { WriteLine(LogLevel::Error, text); }
void Debug::SetLogEnabled(bool on) {
  // Without a logger this has no effect.
  if (g_logger) g_logger->SetEnabled(on);
}
// True without a logger, matching WriteLine, which then prints each line.
bool Debug::IsLogEnabled() { return g_logger ? g_logger->enabled() : true; }
