#pragma once
// Reading the JSON files a designer edits by hand (models, levels). Every value is reached
// through a DataNode that knows its JSON path, so a bad value is reported as
// "objects[3].position: expected [x, y, z] (3 numbers), got a string" and the caller can
// name the file and fall back.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/math.h"

// A bad value in a data file: where it is and what was expected.
class DataError : public std::runtime_error {
 public:
  DataError(std::string path, const std::string& message)
      : std::runtime_error((path.empty() ? std::string("(top level)") : path) + ": " + message),
        path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class DataNode {
 public:
  // A missing node (`json` null) reads as every fallback.
  DataNode(const nlohmann::json* json, std::string path) : json_(json), path_(std::move(path)) {}

  bool exists() const { return json_ != nullptr; }
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const;  // a missing node is JSON null
  bool isObject() const { return json_ && json_->is_object(); }
  bool isArray() const { return json_ && json_->is_array(); }
  bool isString() const { return json_ && json_->is_string(); }

  DataNode operator[](const std::string& key) const;  // missing: a missing node
  DataNode operator[](size_t index) const;
  // An array's elements (a missing node: none; anything else but an array: an error).
  std::vector<DataNode> Elements() const;
  // An object's members in file order (a missing node: none; else it must be an object).
  std::vector<std::pair<std::string, DataNode>> Members() const;
  size_t size() const;

  // Typed reads. A missing node gives the fallback; the forms without one require the
  // value. A value of the wrong kind or out of range throws DataError.
  float Float() const;
  float Float(float fallback) const;
  float Positive(float fallback) const;     // > 0
  float NonNegative(float fallback) const;  // >= 0
  int Int() const;
  int Int(int fallback) const;
  bool Bool(bool fallback) const;
  std::string String() const;
  std::string String(const std::string& fallback) const;
  Vector3 Vec3() const;
  Vector3 Vec3(Vector3 fallback) const;
  Vector3 Size(Vector3 fallback) const;  // every component >= 0
  // [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
  Color Colour(Color fallback) const;
  // One of the given words; returns its index.
  int OneOf(std::initializer_list<const char*> words, int fallback) const;
  std::vector<std::string> Strings() const;  // a missing node: none

  // Requires an object; unknown keys are returned as warnings ("path: unknown key ...").
  void CheckKeys(std::initializer_list<const char*> known, std::vector<std::string>& warnings) const;

  [[noreturn]] void Fail(const std::string& expected) const;

 private:
  std::string Child(const std::string& key) const;
  const nlohmann::json* json_;
  std::string path_;
};

// A whole file as a JSON object. Throws DataError for a file that cannot be read, is not
// JSON (with the line and column) or is not an object.
nlohmann::json ReadDataFile(const std::string& file);
nlohmann::json ParseDataText(const std::string& text);

// What kind of JSON value this is, for messages ("a string", "an array of 2").
std::string DescribeJson(const nlohmann::json& j);
