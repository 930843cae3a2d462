#pragma once
// The settings store kept in memory only: tests, and the fallback when the profile file
// cannot be used. Also the read cache behind the SQLite store.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/settings_store.h"

class MemoryStore final : public SettingsStore {
 public:
  MemoryStore() = default;
  // Starts with these values (a profile that could be read but not written).
  explicit MemoryStore(const std::vector<Entry>& entries);

  int GetInt(const std::string& key, int def = 0) const override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float def = 0.0f) const override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  std::vector<Entry> Entries() const override;
  std::string Describe() const override { return "memory"; }

  // The stored entry, or nullptr (the SQLite store writes it through).
  const Entry* Find(const std::string& key) const;
  void Put(Entry entry);
  size_t size() const { return values_.size(); }

 private:
  // Keyed by the caller's std::string, so a read hashes and compares but never allocates.
  // Entry::key stays empty here; Entries() fills it in.
  std::unordered_map<std::string, Entry> values_;
};
