/*
 * Serves typed settings out of one JSON document, looked up by dotted path, with a built-in value
 * from the caller for whatever can't be used. A load replaces the document, its origin, the loaded
 * flag and the set of paths already reported. Each typed getter hands Read a check and a
 * conversion; Read finds the node, tests it and then converts it, or logs through Fault and
 * returns the built-in. The range and URL getters run a second test on what the plain getter
 * returned.
 */
#include "scenes/game_config.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "platform/engine/data_files.h"
#include "platform/engine/json_file.h"

using nlohmann::json;

namespace {

constexpr const char* kTag = "game config: ";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A value as the designer wrote it, cut short: the line is for people.
std::string Shown(const json& j) {
  // The replace handler swaps invalid UTF-8 for a substitute character; the strict default would
  // throw while a warning is being built.
  std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
  return text.size() <= 80 ? text : text.substr(0, 80) + "...";
}

// Gives the built-in list in JSON-like form for warnings: {1, 2} becomes [1, 2], and an empty list
// becomes [].
template <class T>
std::string ListText(const std::vector<T>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    if constexpr (std::is_same_v<T, std::string>)
      out += Quote(v[i]);
    else if constexpr (std::is_same_v<T, float>)
      out += text::FloatToString(v[i]);
    else
      out += std::to_string(v[i]);
  }
  return out + "]";
}

// Goes by how the number was parsed, not by its value: 3.0 is stored as a float and is refused,
// and 2147483648 is refused for being one above INT_MAX.
bool IsInt(const json& j) {
  if (j.is_number_integer()) {
    long long v = j.get<long long>();
    return v >= INT_MIN && v <= INT_MAX;
  }
  return j.is_number_unsigned() && j.get<unsigned long long>() <= INT_MAX;
}

}  // namespace

GameConfig::GameConfig() : GameConfig(DataPath(kFileName)) {}

GameConfig::GameConfig(const std::string& path) { LoadFile(path); }

GameConfig& GameConfig::Get() { return CurrentRuntime().Service<GameConfig>(); }

void GameConfig::LoadFile(const std::string& path) {
  TextFile file = ReadTextFile(path);
  if (!file.ok) {
    // LoadText is not reached on this path, so the same four fields are reset here; otherwise
    // values from an earlier load would stay in use.
    doc_ = json::object();
    origin_ = path;
    loaded_ = false;
    reported_.clear();
    Debug::LogWarning(kTag + file.error + "; built-in values are used");
    return;
  }
  LoadText(file.text, path);
}

void GameConfig::LoadText(const std::string& text, const std::string& origin) {
  origin_ = origin;
  reported_.clear();
  // Reset before parsing, so both early returns below leave an empty object and loaded_ false,
  // never the previous document.
  doc_ = json::object();
  loaded_ = false;
  JsonDocument parsed = ParseJson(text, origin);
  if (!parsed.ok) {
    Debug::LogWarning(kTag + parsed.error + "; built-in values are used");
    return;
  }
  if (!parsed.value.is_object()) {
    Debug::LogWarning(kTag + origin +
                      " must hold a JSON object at the top; built-in values are used");
    return;
  }
  doc_ = std::move(parsed.value);
  loaded_ = true;
}

// Walks one dot-separated part at a time: "waves.2.hp" takes key "waves", then element 2, then key
// "hp". The pointer leads into doc_ and is good only until the next load.
const json* GameConfig::Find(const std::string& path) const {
  const json* node = &doc_;
  size_t start = 0;
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part =
        path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (node->is_object()) {
      auto it = node->find(part);
      if (it == node->end()) return nullptr;
      // In an object a part of digits is still a key; only an array turns it into an index.
      node = &*it;
    } else if (node->is_array() && !part.empty() &&
               part.find_first_not_of("0123456789") == std::string::npos && part.size() < 9) {
      // The digit test and the limit of eight characters keep stoul from throwing on text or on a
      // huge index.
      size_t i = std::stoul(part);
      if (i >= node->size()) return nullptr;
      node = &(*node)[i];
    } else {
      return nullptr;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return node;
}

// Tells only that the path exists: a null or a value of the wrong type also counts, and after a
// failed load the answer is false.
bool GameConfig::Has(const std::string& path) const { return Find(path) != nullptr; }

void GameConfig::Fault(const std::string& path, const std::string& why,
                       const std::string& builtIn) const {
  // Only the first fault of a path is logged until the next load clears the set, so a getter
  // called every frame doesn't flood the log. A different fault on the same path stays silent too.
  if (!reported_.insert(path).second) return;
  Debug::LogWarning(kTag + Quote(path) + " in " + origin_ + " " + why + "; using the built-in " +
                    builtIn);
}

// The check must accept only what convert can handle, because convert runs with nothing to catch a
// json exception. The text of the built-in is made by the caller on every call, even when no
// warning follows.
template <class T, class Check, class Convert>
T GameConfig::Read(const std::string& path, const T& builtIn, const char* expected, Check check,
                   Convert convert, const std::string& builtInText) const {
  // A missing file was reported once as a whole; its keys are not reported one by one.
  if (!loaded_) return builtIn;
  const json* node = Find(path);
  if (!node) {
    Fault(path, "is missing", builtInText);
    return builtIn;
  }
  if (!check(*node)) {
    Fault(path, std::string("should be ") + expected + ", not " + Shown(*node), builtInText);
    return builtIn;
  }
  return convert(*node);
}

int GameConfig::GetInt(const std::string& path, int builtIn) const {
  return Read<int>(
      path, builtIn, "a whole number", IsInt, [](const json& j) { return j.get<int>(); },
      std::to_string(builtIn));
}

// Whole numbers are accepted as well. The limit sits just under the largest float, so 1e39 is
// refused instead of overflowing in the conversion to float.
float GameConfig::GetFloat(const std::string& path, float builtIn) const {
  return Read<float>(
      path, builtIn, "a number",
      [](const json& j) { return j.is_number() && std::abs(j.get<double>()) <= 3.4e38; },
      [](const json& j) { return j.get<float>(); }, text::FloatToString(builtIn));
}

float GameConfig::GetFloat(const std::string& path, float builtIn, float min, float max) const {
  float v = GetFloat(path, builtIn);
  // Both bounds are inclusive. A built-in that GetFloat fell back to passes through this test too,
  // so callers need to give one that lies within min and max.
  if (v >= min && v <= max) return v;
  Fault(path,
        "is " + text::FloatToString(v) + ", outside " + text::FloatToString(min) + " to " +
            text::FloatToString(max),
        text::FloatToString(builtIn));
  return builtIn;
}

bool GameConfig::GetBool(const std::string& path, bool builtIn) const {
  return Read<bool>(
      path, builtIn, "true or false", [](const json& j) { return j.is_boolean(); },
      [](const json& j) { return j.get<bool>(); }, builtIn ? "true" : "false");
}

std::string GameConfig::GetString(const std::string& path, const std::string& builtIn) const {
  return Read<std::string>(
      path, builtIn, "a text", [](const json& j) { return j.is_string(); },
      [](const json& j) { return j.get<std::string>(); }, Quote(builtIn));
}

std::vector<int> GameConfig::GetIntList(const std::string& path,
                                        const std::vector<int>& builtIn) const {
  return Read<std::vector<int>>(
      path, builtIn, "a list of whole numbers",
      [](const json& j) {
        if (!j.is_array()) return false;
        for (auto& e : j)
          if (!IsInt(e)) return false;
        return true;
      },
      [](const json& j) { return j.get<std::vector<int>>(); }, ListText(builtIn));
}

// One value out of range rejects the whole list: [1, 9, 2] with 0 to 5 reports 9 at [1] and
// returns the built-in list, with nothing clamped or dropped. An empty list passes.
std::vector<int> GameConfig::GetIntList(const std::string& path, const std::vector<int>& builtIn,
                                        int min, int max) const {
  std::vector<int> v = GetIntList(path, builtIn);
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] >= min && v[i] <= max) continue;
    Fault(path,
          "holds " + std::to_string(v[i]) + " at [" + std::to_string(i) + "], outside " +
              std::to_string(min) + " to " + std::to_string(max),
          ListText(builtIn));
    return builtIn;
  }
  return v;
}

std::vector<float> GameConfig::GetFloatList(const std::string& path,
                                            const std::vector<float>& builtIn) const {
  return Read<std::vector<float>>(
      path, builtIn, "a list of numbers",
      [](const json& j) {
        if (!j.is_array()) return false;
        for (auto& e : j)
          if (!e.is_number() || std::abs(e.get<double>()) > 3.4e38) return false;
        return true;
      },
      [](const json& j) { return j.get<std::vector<float>>(); }, ListText(builtIn));
}

std::vector<std::string> GameConfig::GetStringList(const std::string& path,
                                                   const std::vector<std::string>& builtIn) const {
  return Read<std::vector<std::string>>(
      path, builtIn, "a list of texts",
      [](const json& j) {
        if (!j.is_array()) return false;
        for (auto& e : j)
          if (!e.is_string()) return false;
        return true;
      },
      [](const json& j) { return j.get<std::vector<std::string>>(); }, ListText(builtIn));
}

std::string GameConfig::GetUrl(const std::string& path, const std::string& builtIn,
                               std::initializer_list<const char*> schemes) const {
  std::string url = GetString(path, builtIn);
  // The built-in skips the tests below, so it may be empty or use a scheme that isn't listed.
  if (url == builtIn) return url;
  bool plain = !url.empty();
  // Unsigned matters here: as signed chars, UTF-8 bytes from 0x80 up would be negative and count
  // as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) plain = false;
  bool schemeOk = false;
  for (const char* s : schemes) {
    std::string prefix = std::string(s) + "://";
    if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) schemeOk = true;
  }
  if (plain && schemeOk) return url;
  std::string allowed;
  for (const char* s : schemes) allowed += (allowed.empty() ? "" : " or ") + std::string(s);
  Fault(path, "should be a " + allowed + " address without spaces, not " + Quote(url),
        Quote(builtIn));
  return builtIn;
}
