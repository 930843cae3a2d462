/*
 * Reads JSON data through nodes that pair a value with its path, so an error can name the exact
 * spot. ReadDataFile and ParseDataText produce a document whose root is an object, and DataNode
 * walks it by key or index. A lookup that finds nothing yields a node without a value but with its
 * path; the typed readers then return their fallback, or throw DataError if they have none. A
 * value that is present but wrong throws even when a fallback is given, and an explicit null
 * counts as present. Nodes point into the document, so it must outlive them unchanged.
 */
#include "platform/render/data_node.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/json_file.h"

using nlohmann::json;

namespace {
// Level and model files are larger than configuration, and nest a little deeper.
constexpr JsonLimits kDataLimits{32u << 20, 128};

bool IsKey(const std::string& key) {
  // Plain identifiers show as .key; anything else is quoted.
  if (key.empty()) return false;
  // The cast matters: passing a negative char, such as a byte of a UTF-8 letter, to isalnum is
  // undefined.
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Supplies the "got ..." half of error messages. Arrays show their length, so a two-number vector
// reads "an array of 2"; text and object contents are left out.
std::string DescribeJson(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "an array of " + std::to_string(j.size());
    case json::value_t::object:
      return "an object";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "the number " + j.dump();
    default:
      return "an unexpected value";
  }
}

json ParseDataText(const std::string& text) {
  // The guarded loader: a nesting and size cap, numbers too large, never an exception.
  JsonDocument parsed = ParseJson(text, "", kDataLimits);
  if (!parsed.ok) throw DataError("", parsed.error);
  json doc = std::move(parsed.value);
  if (!doc.is_object()) throw DataError("", "expected an object { ... }, got " + DescribeJson(doc));
  return doc;
}

json ReadDataFile(const std::string& file) {
  // Regular files only (a FIFO would block), read to the cap at most.
  TextFile text = ReadTextFile(file, kDataLimits.maxBytes);
  if (!text.ok) {
    // Cuts a leading file name and two separator characters from the message: for "a.json" the
    // first 8 characters go. The min keeps substr from throwing when the message is shorter than
    // that.
    std::string why = text.error.substr(std::min(text.error.size(), file.size() + 2));
    throw DataError("", text.missing ? "cannot be read" : why);
  }
  return ParseDataText(text.text);
}

const json& DataNode::json() const {
  // A shared null stands in for an absent value, so callers can test the type without a pointer
  // check. The type is spelled out because inside the class `json` names this method.
  static const nlohmann::json null;
  return json_ ? *json_ : null;
}

// Under "level", the key "size" gives level.size and "my key" gives level["my key"]; dump() adds
// the quotes and escapes. At the root a plain key has no leading dot.
std::string DataNode::Child(const std::string& key) const {
  if (IsKey(key)) return path_.empty() ? key : path_ + "." + key;
  return path_ + "[" + nlohmann::json(key).dump() + "]";
}

DataNode DataNode::operator[](const std::string& key) const {
  std::string p = Child(key);
  // A parent that is missing or not an object counts as an absent child, so chained lookups need
  // no checks in between and the final reader reports the full path.
  if (!json_ || !json_->is_object()) return DataNode(nullptr, std::move(p));
  auto it = json_->find(key);
  return DataNode(it == json_->end() ? nullptr : &*it, std::move(p));
}

DataNode DataNode::operator[](size_t index) const {
  std::string p = path_ + "[" + std::to_string(index) + "]";
  if (!json_ || !json_->is_array() || index >= json_->size()) return DataNode(nullptr, std::move(p));
  return DataNode(&(*json_)[index], std::move(p));
}

std::vector<DataNode> DataNode::Elements() const {
  std::vector<DataNode> out;
  if (!json_) return out;
  if (!json_->is_array()) Fail("an array [ ... ]");
  for (size_t i = 0; i < json_->size(); ++i) out.push_back((*this)[i]);
  return out;
}

// Pairs come in key order, not file order, since nlohmann::json keeps its objects sorted.
std::vector<std::pair<std::string, DataNode>> DataNode::Members() const {
  std::vector<std::pair<std::string, DataNode>> out;
  if (!json_) return out;
  if (!json_->is_object()) Fail("an object { ... }");
  for (auto it = json_->begin(); it != json_->end(); ++it)
    out.emplace_back(it.key(), DataNode(&it.value(), Child(it.key())));
  return out;
}

// The type test is needed because the library's size() is 1 for a plain number or text.
size_t DataNode::size() const { return json_ && (json_->is_array() || json_->is_object()) ? json_->size() : 0; }

// Must not return: the readers dereference json_ right after a failed check, and OneOf ends on
// this call.
void DataNode::Fail(const std::string& expected) const {
  throw DataError(path_, "expected " + expected + ", got " +
                             (json_ ? DescribeJson(*json_) : std::string("nothing (it is required)")));
}

float DataNode::Float() const {
  if (!json_ || !json_->is_number()) Fail("a number");
  const double d = json_->get<double>();
  // Checked as a double, before narrowing: 1e300 does not fit in a float.
  if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail("a number between -1e9 and 1e9");
  return static_cast<float>(d);
}
float DataNode::Float(float fallback) const { return json_ ? Float() : fallback; }
float DataNode::Positive(float fallback) const {
  if (!json_) return fallback;
  float v = Float();
  // Tested after narrowing, so a value too small for a float, such as 1e-60, has become 0 and is
  // refused too.
  if (!(v > 0)) Fail("a number above 0");
  return v;
}
float DataNode::NonNegative(float fallback) const {
  if (!json_) return fallback;
  float v = Float();
  if (v < 0) Fail("a number of 0 or more");
  return v;
}

int DataNode::Int() const {
  if (!json_ || !(json_->is_number_integer() || json_->is_number_unsigned()))
    Fail("a whole number");
  // An unsigned value is capped at 2^40 before the cast, still far outside the accepted range.
  // Without the cap 18446744073709551615 would turn into -1 and pass. A number written as 2.0 is
  // stored as a float, so the type check above refuses it.
  const long long v = json_->is_number_unsigned()
                          ? static_cast<long long>(std::min<uint64_t>(json_->get<uint64_t>(), 1ull << 40))
                          : json_->get<long long>();
  if (v < -1000000000LL || v > 1000000000LL) Fail("a whole number between -1e9 and 1e9");
  return static_cast<int>(v);
}
int DataNode::Int(int fallback) const { return json_ ? Int() : fallback; }

bool DataNode::Bool(bool fallback) const {
  if (!json_) return fallback;
  if (!json_->is_boolean()) Fail("true or false");
  return json_->get<bool>();
}

std::string DataNode::String() const {
  if (!json_ || !json_->is_string()) Fail("a text in quotes");
  return json_->get<std::string>();
}
std::string DataNode::String(const std::string& fallback) const {
  return json_ ? String() : fallback;
}

Vector3 DataNode::Vec3() const {
  if (!json_ || !json_->is_array() || json_->size() != 3) Fail("[x, y, z] (3 numbers)");
  // Each element is read as its own node, so a bad second number is reported at path[1].
  return {(*this)[0].Float(), (*this)[1].Float(), (*this)[2].Float()};
}
Vector3 DataNode::Vec3(Vector3 fallback) const { return json_ ? Vec3() : fallback; }
Vector3 DataNode::Size(Vector3 fallback) const {
  if (!json_) return fallback;
  Vector3 v = Vec3();
  if (v.x < 0 || v.y < 0 || v.z < 0) Fail("a size [x, y, z] of numbers 0 or more");
  return v;
}

Color DataNode::Colour(Color fallback) const {
  if (!json_) return fallback;
  constexpr const char* kExpected =
      "a colour: [r, g, b] or [r, g, b, a] with numbers 0 to 1, or \"#rrggbb\"";
  if (json_->is_string()) {
    const std::string s = json_->get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(kExpected);
    float c[4] = {1, 1, 1, 1};
    // Each round reads two digits after the '#': i = 0, 2, 4 fill red, green and blue, and nine
    // characters add a fourth round for alpha. "#ff8000" gives 1, 128/255 and 0, with alpha left
    // at 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = s.size() > i + 2 ? HexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) Fail(kExpected);
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (!json_->is_array() || (json_->size() != 3 && json_->size() != 4)) Fail(kExpected);
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < json_->size(); ++i) {
    DataNode e = (*this)[i];
    // Tested before Float() so that the message states the 0 to 1 range, and failed on the element
    // so that the path carries its index.
    if (!e.json().is_number()) e.Fail("a number 0 to 1");
    c[i] = e.Float();
    if (c[i] < 0 || c[i] > 1) e.Fail("a number 0 to 1");
  }
  return {c[0], c[1], c[2], c[3]};
}

// Returns the position in `words`, so their order must match the numbers the caller expects: with
// "box", "ball" the text "ball" gives 1. Matching is case-sensitive, and words passed over are
// collected for the error message.
int DataNode::OneOf(std::initializer_list<const char*> words, int fallback) const {
  if (!json_) return fallback;
  std::string list;
  int i = 0;
  for (const char* w : words) {
    if (json_->is_string() && json_->get<std::string>() == w) return i;
    list += (i ? ", \"" : "\"") + std::string(w) + "\"";
    ++i;
  }
  Fail("one of " + list);
}

// A missing node gives an empty list; one element that is not text fails the whole read.
std::vector<std::string> DataNode::Strings() const {
  std::vector<std::string> out;
  for (const DataNode& e : Elements()) out.push_back(e.String());
  return out;
}

// Catches misspelt keys, which would otherwise look like absent ones and silently take the
// fallback. They add a warning instead of throwing, and only this object's own keys are compared,
// so nested objects need their own call.
void DataNode::CheckKeys(std::initializer_list<const char*> known,
                         std::vector<std::string>& warnings) const {
  if (!json_) return;
  if (!json_->is_object()) Fail("an object { ... }");
  for (auto it = json_->begin(); it != json_->end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok |= it.key() == k;
    if (!ok) warnings.push_back(Child(it.key()) + ": unknown key, ignored");
  }
}
