#pragma once
// The settings store on an SQLite file: one table, WAL journal, every write committed before
// Set* returns. Reads come from an in-memory copy loaded at open. Each stored value carries
// a checksum, checked when the file is loaded, so damage SQLite cannot see (a flipped byte in
// a value) is found rather than read as a wrong balance. One store at a time owns a file: an
// advisory lock beside it and one on the file itself keep a second copy of the game out,
// however the path to it is spelled.
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/settings_store.h"
#include "platform/store/memory_store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore final : public SettingsStore {
 public:
  enum class Failure {
    None,
    Damaged,     // not a sound profile database: move it aside, restore or start fresh
    CannotOpen,  // the file may be fine but we cannot use it (permissions, I/O, not a file)
    InUse,       // another copy of the game has it open
  };
  struct Options {
    // Opening waits this long for another process that holds the file (a backup, a
    // checkpoint) before it gives up.
    std::chrono::milliseconds openBusyTimeout{5000};
    // A write waits this long; after a failed one, writes keep to memory and the file is
    // tried again at most once every retryInterval (the frame loop must not stall).
    std::chrono::milliseconds writeBusyTimeout{250};
    std::chrono::milliseconds retryInterval{1000};
    // A last-good copy is taken at most this often while values change.
    std::chrono::seconds lastGoodInterval{300};
  };
  struct OpenResult {
    std::unique_ptr<SqliteStore> store;  // set when failure is None
    Failure failure = Failure::None;
    std::string reason;
  };
  static OpenResult Open(const std::string& path) { return Open(path, Options{}); }
  static OpenResult Open(const std::string& path, const Options& options);

  // The values of a damaged profile that still pass their checks, read from a copy of it
  // (the file itself and its journal are left as they are). Empty when nothing is readable.
  static std::vector<Entry> Salvage(const std::string& path);

  // Where the last-good copy of a profile lives.
  static std::string LastGoodPath(const std::string& path) { return path + ".last-good"; }

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int GetInt(const std::string& key, int def = 0) const override { return cache_.GetInt(key, def); }
  float GetFloat(const std::string& key, float def = 0.0f) const override {
    return cache_.GetFloat(key, def);
  }
  std::string GetString(const std::string& key, const std::string& def = "") const override {
    return cache_.GetString(key, def);
  }
  bool HasKey(const std::string& key) const override { return cache_.HasKey(key); }
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  std::vector<Entry> Entries() const override { return cache_.Entries(); }
  std::string Describe() const override { return path_; }
  size_t Flush() override;

  // Keys whose last write did not reach the file yet.
  size_t unsaved() const { return unsaved_.size(); }

  // Copies the profile to LastGoodPath() with SQLite's backup API (through a temporary file,
  // so a copy is never half-written). Returns "" or the reason.
  std::string SaveLastGood();

 private:
  SqliteStore(std::string path, sqlite3* db, Options options);
  bool Prepare(std::string* error);
  // Loads every row; rows whose checksum fails go to *damaged.
  bool Load(std::string* error, std::vector<std::string>* damaged);
  // Writes the cached value of key (or its absence) to the file.
  bool Save(const std::string& key);
  void WriteThrough(const std::string& key);
  // Saves every unsaved key in one transaction; false (and nothing lost) when it cannot.
  bool SaveAllUnsaved();
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  Options options_;
  MemoryStore cache_;
  std::set<std::string> unsaved_;
  std::chrono::steady_clock::time_point nextRetry_{}, nextLastGood_{};
  int lockFd_ = -1;      // the lock file beside the profile
  int fileLockFd_ = -1;  // the database file itself, whatever name reached it
};
