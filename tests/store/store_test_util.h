/*
 * Gives the store tests a scratch directory, a recording logger and whole-file reads and writes,
 * each of the two classes undoing its setup in its destructor.
 */
#pragma once
// Temporary directories and log capture for the store tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/engine/log.h"

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path() / "store-test-XXXXXX";
    // mkdtemp fills in the X's in place. On failure path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(base.data())) path_ = base;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Routes Debug::Log into memory for the life of the object.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<MemorySink>()) {
    logger_.AddSink(sink_);
    SetCurrentLogger(&logger_);
  }
  // Sets null rather than the earlier logger, so captures do not nest.
  ~LogCapture() { SetCurrentLogger(nullptr); }
  bool Contains(std::string_view text) const { return sink_->Contains(text); }
  bool HasProblems() const {
    for (const LogLine& l : sink_->lines)
      if (l.level != LogLevel::Info) return true;
    return false;
  }
  std::string All() const {
    std::string out;
    for (const LogLine& l : sink_->lines) out += l.text + "\n";
    return out;
  }

 private:
  Logger logger_;
  std::shared_ptr<MemorySink> sink_;
};

inline std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out on
  // return.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
