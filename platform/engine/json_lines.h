#pragma once
// Telemetry files: one JSON document a line, appended and flushed at once. A file that cannot
// be opened or written is reported once and dropped; what it would have held stays in memory
// with its owner.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

class JsonLinesFile {
 public:
  // `who` and `what` name the owner and its lines in log messages ("Analytics", "events").
  JsonLinesFile(std::string path, std::string who, std::string what);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  void Append(const nlohmann::ordered_json& line);

 private:
  std::string path_, who_, what_;
  std::FILE* file_ = nullptr;
};

// "2026-12-22T18:40:00.123Z"
std::string FormatUtcTimestamp(std::chrono::system_clock::time_point t);
