#pragma once
// The settings store on an SQLite file: one table, WAL journal, every write committed and
// synced before Set* returns. Reads come from an in-memory copy loaded at open.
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
    Damaged,     // not a profile database: safe to move aside and start fresh
    CannotOpen,  // the file may be fine but we cannot use it (permissions, locks, I/O)
  };
  struct OpenResult {
    std::unique_ptr<SqliteStore> store;  // set when failure is None
    Failure failure = Failure::None;
    std::string reason;
  };
  static OpenResult Open(const std::string& path);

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

  // Keys whose last write did not reach the file; retried after the next good write.
  size_t unsaved() const { return unsaved_.size(); }

 private:
  SqliteStore(std::string path, sqlite3* db);
  bool Prepare(std::string* error);
  bool Load(std::string* error);
  // Writes the cached value of key (or its absence) to the file.
  bool Save(const std::string& key);
  void WriteThrough(const std::string& key);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  MemoryStore cache_;
  std::set<std::string> unsaved_;
};
