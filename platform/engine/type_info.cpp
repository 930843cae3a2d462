/*
 * Backs the by-name view of component types: it shortens C++ type names, words the ranges of
 * tunable fields, keeps the process-wide table of types and converts field values to and from
 * text. A type's record enters the table once it is built, and lookups then hand out the same
 * pointer under one shared mutex. Reading a field goes through the ToValue overloads and writing
 * goes through FromText, where an empty string means success and other text is the reason for
 * refusal.
 */
#include "platform/engine/type_info.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/engine/run_static.h"

// Falls back to the mangled name when demangling fails, so the result is still usable as a key.
std::string ShortTypeName(const std::type_info& info) {
  int status = 0;
  char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : info.name();
  // The demangler allocates with malloc, and the text has been copied into name by now; freeing
  // null is harmless.
  std::free(raw);
  // Template arguments go first because they may hold "::" themselves: "a::Box<b::Item>" becomes
  // "a::Box", then "Box". The other order would leave "Item>".
  if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

const char* UnitSymbol(Unit unit) {
  switch (unit) {
    case Unit::None: return "";
    case Unit::Metres: return "m";
    case Unit::MetresPerSecond: return "m/s";
    case Unit::MetresPerSecondSquared: return "m/s^2";
    case Unit::KilometresPerHour: return "km/h";
    case Unit::Seconds: return "s";
    case Unit::Degrees: return "deg";
    case Unit::DegreesPerSecond: return "deg/s";
    case Unit::Kilograms: return "kg";
    case Unit::Newtons: return "N";
    case Unit::NewtonMetres: return "N m";
    case Unit::PerSecond: return "/s";
    case Unit::Ratio: return "ratio";
    case Unit::Factor: return "times";
    case Unit::Count: return "count";
    case Unit::Coins: return "coins";
    case Unit::HitPoints: return "hp";
    case Unit::Decibels: return "dB";
  }
  // Reached only by a value cast from outside the enumerators.
  return "";
}

std::string Tuning::RangeText() const {
  // A count or a fraction reads plainly as its numbers.
  const bool bare = unit == Unit::None || unit == Unit::Count || unit == Unit::Ratio;
  return fmt::format("{:g} to {:g}{}{}", min, max, bare ? "" : " ", bare ? "" : UnitSymbol(unit));
}

std::string Tuning::Check(double v) const {
  if (Admits(v)) return "";
  // A value within both ends can only have failed the whole-number test, as 2.5 does in 0 to 10.
  // NaN fails both comparisons and gets the message below.
  if (v >= min && v <= max) return fmt::format("{:g} is not a whole number", v);
  return fmt::format("{:g} is outside {}", v, RangeText());
}

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, const TypeInfo*> types;
};
Registry& registry() {
  // Built on first use, so types can register during static initialisation, whatever the order.
  static Registry r;
  return r;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo* info) {
  std::lock_guard lock(registry().mutex);
  // emplace keeps the first entry, so a second type with the same short name does not replace it.
  registry().types.emplace(info->name, info);
}
const TypeInfo* TypeRegistry::Find(const std::string& name) {
  std::lock_guard lock(registry().mutex);
  auto it = registry().types.find(name);
  return it == registry().types.end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> TypeRegistry::All() {
  std::lock_guard lock(registry().mutex);
  std::vector<const TypeInfo*> out;
  // The map makes this name order; the copy lets callers iterate without the lock.
  for (auto& [n, t] : registry().types) out.push_back(t);
  return out;
}

namespace field_detail {
// A value of one kind with one member set.
template <class M, class V>
static FieldValue Of(FieldValue::Kind kind, M FieldValue::*member, const V& v) {
  FieldValue f;
  f.kind = kind;
  f.*member = v;
  return f;
}
FieldValue ToValue(int v) { return Of(FieldValue::Kind::Int, &FieldValue::i, v); }
FieldValue ToValue(long long v) { return Of(FieldValue::Kind::Int, &FieldValue::i, v); }
FieldValue ToValue(float v) { return Of(FieldValue::Kind::Float, &FieldValue::f, v); }
FieldValue ToValue(double v) { return Of(FieldValue::Kind::Float, &FieldValue::f, v); }
FieldValue ToValue(bool v) { return Of(FieldValue::Kind::Bool, &FieldValue::b, v); }
FieldValue ToValue(const std::string& v) { return Of(FieldValue::Kind::String, &FieldValue::s, v); }
FieldValue ToValue(const Vector3& v) { return Of(FieldValue::Kind::Vector3, &FieldValue::v, v); }
FieldValue ToValue(const Vector2& v) { return ToValue(Vector3{v.x, v.y, 0}); }
FieldValue ToValue(const Color& v) { return Of(FieldValue::Kind::Color, &FieldValue::c, v); }
FieldValue ObjectValue(Object* o) {
  FieldValue f;
  f.kind = FieldValue::Kind::Object;
  // Set even for a null target, so an empty reference still reads as a reference.
  f.isRef = true;
  f.object = o;
  return f;
}

static std::string Bad(const std::string& t, const char* type) {
  return "\"" + t + "\" is not " + type;
}
std::string FromText(const std::string& t, int& v) {
  return run_static_detail::Parse(t, v) ? "" : Bad(t, "an integer");
}
std::string FromText(const std::string& t, long long& v) {
  return run_static_detail::Parse(t, v) ? "" : Bad(t, "an integer");
}
std::string FromText(const std::string& t, float& v) {
  return run_static_detail::Parse(t, v) ? "" : Bad(t, "a number");
}
std::string FromText(const std::string& t, double& v) {
  return run_static_detail::Parse(t, v) ? "" : Bad(t, "a number");
}
std::string FromText(const std::string& t, bool& v) {
  return run_static_detail::Parse(t, v) ? "" : Bad(t, "true or false");
}
std::string FromText(const std::string& t, std::string& v) {
  v = t;
  return "";
}
std::string FromText(const std::string& t, Vector3& v) {
  float x, y, z;
  char extra;
  // The trailing %c catches leftovers: "1,2,3" converts 3 items, "1,2,3x" 4 and "1,2" 2, so only
  // the first passes. The target is written after this check and keeps its old value on refusal.
  if (std::sscanf(t.c_str(), "%f,%f,%f%c", &x, &y, &z, &extra) != 3) return Bad(t, "a vector x,y,z");
  v = {x, y, z};
  return "";
}
std::string FromText(const std::string& t, Vector2& v) {
  float x, y;
  char extra;
  // "1,2,3" is refused here, since the second comma lands in extra and makes the count 3.
  if (std::sscanf(t.c_str(), "%f,%f%c", &x, &y, &extra) != 2) return Bad(t, "a pair x,y");
  v = {x, y};
  return "";
}
}  // namespace field_detail
