#pragma once
// Telemetry files: one JSON document a line, appended and flushed at once. A file that cannot
// be opened or written is reported once and dropped; what it would have held stays in memory
// with its owner. At maxBytes the file is rotated ("x.jsonl" becomes "x.jsonl.1", the older
// ones move up) and the last `keep` rotated files are kept, so months of play fill no disk.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/datetime.h"

class JsonLinesFile {
 public:
  static constexpr long long kDefaultMaxBytes = 4ll << 20;
  static constexpr int kDefaultKeep = 3;

  // `who` and `what` name the owner and its lines in log messages ("Analytics", "events").
  JsonLinesFile(std::string path, std::string who, std::string what,
                long long maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  void Append(const nlohmann::ordered_json& line);

 private:
  void Open();
  void Rotate();

  std::string path_, who_, what_;
  long long maxBytes_;
  int keep_;
  long long size_ = 0;
  std::FILE* file_ = nullptr;
};

// "2026-12-22T18:40:00.123Z"
std::string FormatUtcTimestamp(WallTime t);
