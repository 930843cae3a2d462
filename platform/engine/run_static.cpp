/*
 * Keeps a registry of run statics and converts their values to and from text. Every RunStaticBase
 * enters itself on construction and leaves on destruction, so ResetAll and Find simply walk the
 * list. The Describe and Parse overloads are picked by type in the header's templates; a failed
 * Parse leaves the target untouched.
 */
#include "platform/engine/run_static.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/format.h"
#include "platform/engine/object.h"

std::vector<RunStaticBase*>& RunStaticBase::All() {
  // A local static is built on first use, so statics in other source files can register in any
  // initialisation order.
  static std::vector<RunStaticBase*> all;
  return all;
}

RunStaticBase::RunStaticBase(const char* name) : name_(name) { All().push_back(this); }
RunStaticBase::~RunStaticBase() { std::erase(All(), this); }

void RunStaticBase::ResetAll() {
  for (RunStaticBase* s : All()) s->Reset();
}

RunStaticBase* RunStaticBase::Find(const std::string& name) {
  for (RunStaticBase* s : All())
    if (s->name() == name) return s;
  return nullptr;
}

namespace run_static_detail {
std::string Describe(int v) { return std::to_string(v); }
std::string Describe(long long v) { return std::to_string(v); }
std::string Describe(float v) { return text::FloatToString(v); }
std::string Describe(double v) { return text::FloatToString(static_cast<float>(v)); }
std::string Describe(bool v) { return v ? "true" : "false"; }
std::string Describe(const std::string& v) { return v; }
std::string DescribeObject(const Object* o) {
  if (!o) return "null";
  if (auto* g = dynamic_cast<const GameObject*>(o)) return g->name;
  if (auto* c = dynamic_cast<const Component*>(o)) return c->name() + " (" + c->type().name + ")";
  return "object";
}

bool Parse(const std::string& t, long long& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long r = std::strtoll(t.c_str(), &end, 10);
  // The test of *end rejects trailing text, as in "12abc", and errno catches values beyond long
  // long.
  if (errno || *end) return false;
  v = r;
  return true;
}
bool Parse(const std::string& t, int& v) {
  long long r;
  // 3000000000 parses as a long long but exceeds INT32_MAX, so it is refused instead of wrapping.
  if (!Parse(t, r) || r < INT32_MIN || r > INT32_MAX) return false;
  v = static_cast<int>(r);
  return true;
}
bool Parse(const std::string& t, double& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  double r = std::strtod(t.c_str(), &end);
  if (*end) return false;
  v = r;
  return true;
}
bool Parse(const std::string& t, float& v) {
  double d;
  if (!Parse(t, d)) return false;
  v = static_cast<float>(d);
  return true;
}
bool Parse(const std::string& t, bool& v) {
  std::string l = t;
  // Lower-casing first makes "True" and "TRUE" match as well.
  std::transform(l.begin(), l.end(), l.begin(), ::tolower);
  if (l == "true" || l == "1") v = true;
  else if (l == "false" || l == "0") v = false;
  else return false;
  return true;
}
bool Parse(const std::string& t, std::string& v) {
  v = t;
  return true;
}
}  // namespace run_static_detail
