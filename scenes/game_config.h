#pragma once
// The designer's tuning file, game_config.json in the data folder, read once per runtime.
// Values are read by dotted path ("shell.splash.fakeLoadDuration"); the caller's built-in
// value is used where the file is missing, malformed or lacks the key, or holds a value out
// of the key's range, and each such key is reported once.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class GameConfig : public RuntimeService {
 public:
  static constexpr const char* kFileName = "game_config.json";

  // Reads kFileName from the data folder (see data_files.h).
  GameConfig();
  explicit GameConfig(const std::string& path);

  // The current runtime's configuration, loaded on first use.
  static GameConfig& Get();

  // Replaces the loaded document (a designer's edited file, tests).
  void LoadFile(const std::string& path);
  void LoadText(const std::string& json, const std::string& origin);

  bool loaded() const { return loaded_; }
  const std::string& origin() const { return origin_; }
  bool Has(const std::string& path) const;

  int GetInt(const std::string& path, int builtIn) const;
  float GetFloat(const std::string& path, float builtIn) const;
  // A timing or amount with a range: a value outside min..max is reported and the built-in
  // one used (a logo shown for 1e9 seconds would hold the game on the start screen).
  float GetFloat(const std::string& path, float builtIn, float min, float max) const;
  bool GetBool(const std::string& path, bool builtIn) const;
  std::string GetString(const std::string& path, const std::string& builtIn) const;
  std::vector<int> GetIntList(const std::string& path, const std::vector<int>& builtIn) const;
  // A list whose every element must lie in min..max (level times of -1 would end a level
  // before it starts); else the whole built-in list, reported.
  std::vector<int> GetIntList(const std::string& path, const std::vector<int>& builtIn, int min,
                              int max) const;
  std::vector<float> GetFloatList(const std::string& path, const std::vector<float>& builtIn) const;
  std::vector<std::string> GetStringList(const std::string& path,
                                         const std::vector<std::string>& builtIn) const;
  // An address to open: kept only when it is a plain absolute URL with one of the schemes
  // (no spaces or control characters), else the built-in one.
  std::string GetUrl(const std::string& path, const std::string& builtIn,
                     std::initializer_list<const char*> schemes = {"https", "http"}) const;
  // Reports a value the caller found unusable (once per key) and that the built-in one,
  // shown as builtInText, is used instead.
  void Reject(const std::string& path, const std::string& why,
              const std::string& builtInText) const {
    Fault(path, why, builtInText);
  }

 private:
  const nlohmann::json* Find(const std::string& path) const;
  // Reports a key at fault once; returns nullptr so callers fall back in one line.
  void Fault(const std::string& path, const std::string& why, const std::string& builtIn) const;
  template <class T, class Check, class Convert>
  T Read(const std::string& path, const T& builtIn, const char* expected, Check check,
         Convert convert, const std::string& builtInText) const;

  nlohmann::json doc_ = nlohmann::json::object();
  std::string origin_;
  bool loaded_ = false;
  mutable std::set<std::string> reported_;
};
