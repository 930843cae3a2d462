#pragma once
// The persistent key-value settings store the game's profile lives in.
// A key holds one value of one type; reading it as another type gives the default.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class SettingsStore {
 public:
  enum class Type { Int, Float, String };
  struct Entry {
    std::string key;
    Type type = Type::Int;
    long long i = 0;
    double f = 0.0;
    std::string s;
  };

  virtual ~SettingsStore() = default;
  virtual int GetInt(const std::string& key, int def = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual float GetFloat(const std::string& key, float def = 0.0f) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Every key and value, sorted by key (runner dump, tests).
  virtual std::vector<Entry> Entries() const = 0;
  // Where the store lives, for log lines ("memory" for the memory back end).
  virtual std::string Describe() const = 0;
  // Tries once more to save writes that have not reached storage yet (the file was locked
  // or failing) and returns how many still have not. Stores with nothing to save give 0.
  virtual size_t Flush() { return 0; }
};
