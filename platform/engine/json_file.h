#pragma once
// The one way configuration files are read: regular files only (a FIFO or a device is refused
// before it can block), a size cap, a nesting cap, and every failure turned into a message
// that names the file, the JSON path and the reason. Callers keep their built-in values for
// whatever could not be read.
#include <cstddef>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

struct JsonLimits {
  std::size_t maxBytes = 4u << 20;  // configuration files are kilobytes
  int maxDepth = 64;                // nesting; the game's files use fewer than ten levels
};

struct TextFile {
  bool ok = false;
  bool missing = false;  // there is no such file (callers may treat that as "use built-ins")
  std::string text;
  std::string error;  // "PATH: reason"
};

struct JsonDocument {
  bool ok = false;
  bool missing = false;  // as TextFile::missing
  nlohmann::json value;  // null unless ok
  std::string error;     // "ORIGIN: reason" (with the JSON path where there is one)
};

// Reads a whole regular file of at most maxBytes. Never blocks on a FIFO or device.
TextFile ReadTextFile(const std::string& path, std::size_t maxBytes = JsonLimits{}.maxBytes);

// Parses JSON text; `origin` names it in the error (a path, "--ads-config", ...; "" for the
// reason alone).
JsonDocument ParseJson(std::string_view text, const std::string& origin, JsonLimits limits = {});

// ReadTextFile, then ParseJson.
JsonDocument LoadJsonFile(const std::string& path, JsonLimits limits = {});

// A hand-edited table's text as a JSON object; nothing, with the reason added to `problems`,
// when it is not JSON or not an object.
std::optional<nlohmann::json> ParseTableText(std::string_view text,
                                             std::vector<std::string>& problems);

// A hand-edited table: reads the file and hands its text to `parse`. A file that cannot be read
// adds one problem and skips `parse`; each problem `parse` finds is added with the path before it.
// False when the file could not be read.
bool ParseTableFile(const std::string& path, std::size_t maxBytes,
                    std::vector<std::string>& problems,
                    const std::function<void(std::string_view, std::vector<std::string>&)>& parse);

// "a.b[2].c" from the pieces of a path, for messages.
std::string JsonPathJoin(const std::string& path, const std::string& key);
std::string JsonPathIndex(const std::string& path, std::size_t index);
