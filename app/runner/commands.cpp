/*
 * Carries out the lines of a play script against a running game. A table ties each command word to
 * its argument bounds, usage, help, an optional check and a run function, and a lookup by word
 * hands out the row. A row's check has to pass before its run function is called, since several
 * run functions use parse results without testing them again. Broadly, LineBad reports a line that
 * cannot work as written, and LineFailed a game that is not in the state the line expects. Waiting
 * lines all advance the game through one polling loop, measured in unscaled time.
 */
#include "app/runner/commands.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/runner/scene_probe.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/ads/ad_network_simulation.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "platform/ui/ui.h"

namespace runner {

// ---------------------------------------------------------------- helpers

namespace {
// An absolute difference, not a relative one; it is what Near uses unless a caller passes its own.
constexpr double kTolerance = 1e-4;
// Seconds of unscaled time a waiting line gets when the script gives no timeout.
constexpr double kDefaultTimeout = 60.0;
// Bounds on what one line may ask for: a day of unscaled time, a million frames.
constexpr double kMaxWaitSeconds = 86400;
constexpr long long kMaxFrames = 1000000;
// The wall clock's range: 1970-01-01 to 9999-12-31 23:59:59.
constexpr int64_t kLatestClock = 253402300799LL;
// Shared by the line that sets the time scale and the one that expects it, so a value that could
// not be set cannot be expected either.
constexpr double kMaxTimeScale = 100;
}  // namespace

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
// 0.1000000015. Larger values switch to an exponent, so 12345678 prints as 1.234568e+07.
std::string Number(double v) {
  std::ostringstream s;
  s.precision(7);
  s << v;
  return s.str();
}

// Base 10 with an optional sign. On failure `out` keeps its old value, so callers must not read it
// unless this returned true.
bool ParseWholeText(const std::string& t, long long& out) {
  // strtoll on an empty text would stop at the terminator with no error and pass as 0.
  if (t.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno only on failure and never clears it, so an older error would otherwise
  // reject a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // errno catches values past the range of long long; a character left at `end` catches texts such
  // as "12x" and "1.5".
  if (errno || *end) return false;
  out = v;
  return true;
}

// Takes whatever strtod reads to the end of the text, so "1e3" is 1000. As in ParseWholeText,
// `out` is written only on success.
bool ParseNumberText(const std::string& t, double& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod also reads "inf" and "nan", and turns an overflow such as "1e999" into infinity; none
  // of these may reach a comparison or a range test.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Only the exact lower-case words count; "1", "yes" and "True" are refused and leave `out` as it
// was.
bool ParseFlagText(const std::string& t, bool& out) {
  if (t == "true")
    out = true;
  else if (t == "false")
    out = false;
  else
    return false;
  return true;
}

// An active object wins over an inactive one that comes earlier in the search order. The first
// inactive namesake is remembered and returned only when no active one exists and the caller
// accepts it.
GameObject* FindObject(Runtime& rt, const std::string& name, bool activeOnly) {
  GameObject* inactive = nullptr;
  for (GameObject* o : ObjectsInSearchOrder(rt)) {
    if (o->name != name) continue;
    if (o->activeInHierarchy()) return o;
    if (!inactive) inactive = o;
  }
  return activeOnly ? nullptr : inactive;
}

// Reads the object's name from the first argument and accepts an inactive object. A missing one is
// a failed line, because objects come and go while the game plays.
GameObject& ObjectFor(LineContext& c) {
  GameObject* o = FindObject(c.rt(), c.arg(1), false);
  if (!o)
    throw LineFailed{"expected an object " + Quote(c.arg(1)) + " but no object has that name"};
  return *o;
}

// Tests `done` before each frame, so a condition that already holds plays nothing, and a timeout
// of 0 is one plain test. Time is unscaled, which lets a wait end while the game's time scale is
// 0. Returns false when the time ran out first.
bool LineContext::PlayUntil(const std::function<bool()>& done, double timeout) {
  double played = 0;
  while (!done()) {
    // Frame times add up with rounding errors: ten steps of 0.1 can sum to 0.9999999999999999. The
    // small allowance stops a wait of 1 second from playing an eleventh frame.
    if (played >= timeout - 1e-6) return false;
    Frame();
    played += rt().unscaledDeltaTime();
  }
  return true;
}

// Argument 1 is the first word after the command. The command word goes into the message so that
// the reader sees which line was refused.
double LineContext::Number(size_t i) const {
  double d;
  if (!ParseNumberText(arg(i), d)) throw LineBad{cmd() + ": " + Quote(arg(i)) + " is not a number"};
  return d;
}

// Both bounds are inclusive. A minimum of exactly 0 gives a negative value its own, plainer
// message before the general range test.
double LineContext::Number(size_t i, double min, double max) const {
  double d = Number(i);
  if (min == 0 && d < 0) throw LineBad{cmd() + ": " + Quote(arg(i)) + " must not be negative"};
  // The conversion has already refused NaN, which would slip through both of these comparisons.
  // The free function needs its namespace in the message because the member of the same name hides
  // it.
  if (d < min || d > max)
    throw LineBad{cmd() + ": " + Quote(arg(i)) + " is out of range (" + runner::Number(min) +
                  " to " + runner::Number(max) + ")"};
  return d;
}

// The bounds are inclusive, and a text too long for a long long is reported as not a whole number
// rather than as out of range.
long long LineContext::Whole(size_t i, long long min, long long max) const {
  long long v;
  if (!ParseWholeText(arg(i), v))
    throw LineBad{cmd() + ": " + Quote(arg(i)) + " is not a whole number"};
  if (v < min || v > max)
    throw LineBad{cmd() + ": " + Quote(arg(i)) + " is out of range (" + std::to_string(min) +
                  " to " + std::to_string(max) + ")"};
  return v;
}

bool LineContext::Flag(size_t i) const {
  bool b;
  if (!ParseFlagText(arg(i), b))
    throw LineBad{cmd() + ": " + Quote(arg(i)) + " is not true or false"};
  return b;
}

// count() leaves out the command word, so count() >= i means that argument i was given. With
// "wait-log done" and i = 2 the count is 1 and the default of 60 applies.
double LineContext::Timeout(size_t i) const {
  return count() >= i ? Number(i, 0, kMaxWaitSeconds) : kDefaultTimeout;
}

namespace {

// Being absolute, the tolerance is generous for small values and strict for large ones: near 2000,
// neighbouring floats are already about 0.00012 apart, so the wanted number has to be close to the
// very float held.
bool Near(double a, double b, double tolerance = kTolerance) {
  return std::fabs(a - b) <= tolerance;
}

std::string SceneLabel(const Scene& s) {
  return Quote(s.name) + " (" + std::to_string(s.buildIndex) + ")";
}

// Digits only, without a sign, so "-1" is treated as a name. An empty text is not an index.
bool IsIndex(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// Text made of digits alone is always read as a build index, so a scene with such a name has to be
// given by its index. Comparing the digits as text needs no conversion and cannot overflow.
bool SceneMatches(const Scene& s, const std::string& nameOrIndex) {
  if (IsIndex(nameOrIndex)) return std::to_string(s.buildIndex) == nameOrIndex;
  return s.name == nameOrIndex;
}

// A scene of the build list by name or index; an index too large for one is no scene.
const BuildListEntry* FindScene(Runtime& rt, const std::string& nameOrIndex) {
  if (!IsIndex(nameOrIndex)) return rt.buildList().Find(nameOrIndex);
  long long i;
  // The INT_MAX test protects the cast below: 4294967297 fits a long long but would narrow to 1
  // and pick a real scene.
  if (!ParseWholeText(nameOrIndex, i) || i > INT_MAX) return nullptr;
  return rt.buildList().Find(static_cast<int>(i));
}

// Run before the line itself, so a scene missing from the build list is a script error at once and
// not a wait that can only time out.
void CheckScene(LineContext& c, size_t i) {
  if (!FindScene(c.rt(), c.arg(i)))
    throw LineBad{c.cmd() + ": no scene " + Quote(c.arg(i)) + " in the build list"};
}

// "TYPE.MEMBER" or "TYPE.MEMBER[i]".
struct MemberPath {
  // The part before the first dot.
  std::string type;
  // The part after the first dot, with the brackets and index already cut off.
  std::string member;
  // Empty when the path had no brackets, which is different from an index of 0.
  std::optional<size_t> index;
};

// Checks spelling only; whether the type and member exist is found out later. "Shop.slots[2]"
// gives type "Shop", member "slots" and index 2. The text is split at the first dot, so a further
// dot stays in the member.
std::optional<MemberPath> ParseMemberPath(const std::string& t, bool allowIndex) {
  size_t dot = t.find('.');
  // Both sides of the dot must have at least one character: "Shop", ".slots" and "Shop." are
  // refused.
  if (dot == std::string::npos || dot == 0 || dot + 1 == t.size()) return std::nullopt;
  MemberPath p{t.substr(0, dot), t.substr(dot + 1), std::nullopt};
  if (auto open = p.member.find('['); open != std::string::npos) {
    // A closing bracket at the very end also guarantees that the length worked out below cannot go
    // under zero. For "slots[12]" the size is 9 and `open` is 5, so 9 - 5 - 2 leaves the two
    // digits.
    if (!allowIndex || p.member.back() != ']' || open == 0) return std::nullopt;
    std::string digits = p.member.substr(open + 1, p.member.size() - open - 2);
    long long i;
    // Refuses empty brackets, a sign, a second pair of brackets as in "a[1][2]" (the inner text is
    // then "1][2"), and an index too long for a long long.
    if (!IsIndex(digits) || !ParseWholeText(digits, i)) return std::nullopt;
    p.index = static_cast<size_t>(i);
    p.member.resize(open);
  }
  return p;
}

// An unknown type is a script error, not a state of the game. Callers may use the returned
// reference without a null test, since a failed lookup leaves by exception.
const TypeInfo& FindType(const std::string& name) {
  const TypeInfo* t = TypeRegistry::Find(name);
  if (!t) {
    throw LineBad{"unknown component type " + Quote(name) + " (no such type is registered)"};
  }
  return *t;
}

// Used by the check to validate the word and again by the run function to convert it, so the two
// cannot disagree on which words exist.
std::optional<NetworkReachability> ParseReachability(const std::string& t) {
  if (t == "none") return NetworkReachability::NotReachable;
  if (t == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (t == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

// For messages and for spotting changes, not for reading back: floats are cut to seven digits and
// a list shows only its size. A color always shows four parts, even when the script compared
// three.
std::string DescribeValue(const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Int:
      return std::to_string(v.i);
    case FieldValue::Kind::Float:
      return Number(v.f);
    case FieldValue::Kind::Bool:
      return v.b ? "true" : "false";
    case FieldValue::Kind::String:
      return Quote(v.s);
    case FieldValue::Kind::Vector3:
      return Number(v.v.x) + "," + Number(v.v.y) + "," + Number(v.v.z);
    case FieldValue::Kind::Color:
      return Number(v.c.r) + "," + Number(v.c.g) + "," + Number(v.c.b) + "," + Number(v.c.a);
    case FieldValue::Kind::List:
      return "a list of " + std::to_string(v.list.size());
    default:
      return v.isRef ? "null" : "(no value)";
  }
}

// An empty part as in "1,,3" fails, since it is no number. Empty text succeeds with no numbers,
// and a single trailing comma adds no part, so callers must test how many they got.
bool ParseFloats(const std::string& t, std::vector<double>& out) {
  out.clear();
  std::string part;
  std::istringstream in(t);
  while (std::getline(in, part, ',')) {
    double d;
    if (!ParseNumberText(part, d)) return false;
    out.push_back(d);
  }
  return true;
}

// Numbers a float field or argument can hold.
void CheckFloat(LineContext& c, size_t i) { c.Number(i, -FLT_MAX, FLT_MAX); }

}  // namespace

namespace {
// Compares a field with the script's text by the kind of value the field holds. A text that cannot
// be read as that kind throws LineBad, a missing component throws LineFailed, and a plain
// difference returns false with the present value in `actual`. `outOfRange` tells the caller that
// `actual` is already a whole phrase and not a bare value.
bool FieldValueMatches(Runtime& rt, const std::string& path, const std::string& want,
                       std::string& actual, bool& outOfRange) {
  // Dereferenced without a test, so the path must have passed IsFieldPath or the line's own check.
  MemberPath p = *ParseMemberPath(path, true);
  const TypeInfo& t = FindType(p.type);
  const FieldInfo* f = t.FindField(p.member);
  if (!f) throw LineBad{p.type + " has no field " + Quote(p.member)};
  Component* c = FindFieldComponent(rt, t);
  if (!c) throw LineFailed{"expected a " + p.type + " component but there is none"};
  FieldValue v = f->get(*c);
  std::string name = p.type + "." + p.member;
  if (p.index) {
    if (v.kind != FieldValue::Kind::List) throw LineBad{name + " is not a list"};
    // A short list is a mismatch and not an error, because lists can grow while the game plays and
    // a polling caller can then simply try again.
    if (*p.index >= v.list.size()) {
      actual = name + " has " + std::to_string(v.list.size()) + " elements";
      outOfRange = true;
      return false;
    }
    // The element lives inside v.list, which the assignment to `v` replaces, so it is copied out
    // first.
    FieldValue element = v.list[*p.index];
    v = std::move(element);
  } else if (v.kind == FieldValue::Kind::List) {
    throw LineBad{name + " is a list: pick an element with " + name + "[i]"};
  }
  // Throws and never returns, so the cases below may use the parsed value straight after the test
  // that calls this.
  auto badValue = [&](const char* kind) {
    throw LineBad{"expect-field " + path + ": " + Quote(want) + " is not " + kind};
  };
  long long i;
  double d;
  bool b;
  std::vector<double> parts;
  // References are compared by what they point to, through ViewRef, and have to be handled before
  // the switch on plain kinds further down.
  if (v.isRef || v.kind == FieldValue::Kind::Object) {
    if (!v.object) {
      actual = "null";
      return want == "null";
    }
    RefView view = ViewRef(*v.object);
    // Decided before the target's kind is looked at, so a referenced text that happens to read
    // "null" does not count as an empty reference.
    if (want == "null") {
      actual = view.what;
      return false;
    }
    switch (view.kind) {
      case RefView::Kind::Active:
        if (want != "active" && want != "inactive") badValue("active or inactive");
        actual = view.flag ? "active" : "inactive";
        // True when both sides agree: "inactive" makes the left side false, which equals the flag
        // of an inactive object.
        return (want == "active") == view.flag;
      case RefView::Kind::Text:
        actual = Quote(view.text) + " (" + view.what + ")";
        // Text has to match exactly, including case and spaces; there is no trimming or partial
        // match.
        return want == view.text;
      case RefView::Kind::Number:
        if (!ParseNumberText(want, d)) badValue("a number");
        actual = Number(view.number) + " (" + view.what + ")";
        return Near(d, view.number);
      case RefView::Kind::Flag:
        if (!ParseFlagText(want, b)) badValue("true or false");
        actual = std::string(view.flag ? "true" : "false") + " (" + view.what + ")";
        return b == view.flag;
    }
    return false;
  }
  // Set before any comparison so that each mismatch below can report the value without extra work.
  actual = DescribeValue(v);
  switch (v.kind) {
    case FieldValue::Kind::Int:
      // Whole numbers are compared exactly, so "5.0" is a script error for an int field, while a
      // float field takes it.
      if (!ParseWholeText(want, i)) badValue("a whole number");
      return i == v.i;
    case FieldValue::Kind::Float:
      if (!ParseNumberText(want, d)) badValue("a number");
      return Near(d, v.f);
    case FieldValue::Kind::Bool:
      if (!ParseFlagText(want, b)) badValue("true or false");
      return b == v.b;
    case FieldValue::Kind::String:
      return want == v.s;
    case FieldValue::Kind::Vector3:
      // The tolerance applies to each part on its own, not to the distance between the two points.
      if (!ParseFloats(want, parts) || parts.size() != 3) badValue("x,y,z");
      return Near(parts[0], v.v.x) && Near(parts[1], v.v.y) && Near(parts[2], v.v.z);
    case FieldValue::Kind::Color:
      if (!ParseFloats(want, parts) || parts.size() < 3 || parts.size() > 4) badValue("r,g,b[,a]");
      // Alpha may be left out and then means opaque: "1,0,0" is compared as 1,0,0,1, so it does
      // not match a half-transparent red.
      if (parts.size() == 3) parts.push_back(1.0);
      return Near(parts[0], v.c.r) && Near(parts[1], v.c.g) && Near(parts[2], v.c.b) &&
             Near(parts[3], v.c.a);
    default:
      throw LineBad{name + " cannot be compared from a script"};
  }
}
}  // namespace

// A test of spelling only. It needs no running game, and a true result is what FieldShown and
// FieldMatches rely on when they dereference the parsed path.
bool IsFieldPath(const std::string& t) { return ParseMemberPath(t, true).has_value(); }

// Gives the field's present state as text that can be compared from one frame to the next. A
// missing component or list element becomes words instead of an exception, so watching can begin
// before the object exists; an unknown type or field still throws LineBad. Float changes beyond
// the seventh digit do not show.
std::string FieldShown(Runtime& rt, const std::string& path) {
  MemberPath p = *ParseMemberPath(path, true);
  const TypeInfo& t = FindType(p.type);
  const FieldInfo* f = t.FindField(p.member);
  if (!f) throw LineBad{p.type + " has no field " + Quote(p.member)};
  Component* c = FindFieldComponent(rt, t);
  if (!c) return "no " + p.type + " component";
  FieldValue v = f->get(*c);
  if (p.index) {
    if (v.kind != FieldValue::Kind::List || *p.index >= v.list.size()) return "no element";
    FieldValue element = v.list[*p.index];
    v = std::move(element);
  }
  if (v.isRef || v.kind == FieldValue::Kind::Object) {
    if (!v.object) return "null";
    RefView view = ViewRef(*v.object);
    // Joins all parts of the view whatever its kind, so a change in the text, the number or the
    // flag each changes the result.
    return view.what + " " + view.text + " " + Number(view.number) + (view.flag ? " on" : " off");
  }
  return DescribeValue(v);
}

// Completes the phrase for a message ending in "but ...": a value 3 becomes "it is 3", while a
// list that is too short keeps its own sentence, such as "Shop.slots has 2 elements".
bool FieldMatches(Runtime& rt, const std::string& path, const std::string& want,
                  std::string& actual) {
  bool outOfRange = false;
  bool same = FieldValueMatches(rt, path, want, actual, outOfRange);
  if (!outOfRange) actual = "it is " + actual;
  return same;
}

// Fills `held` with a description whether or not the value matches; other lines call this with an
// empty `want` just to get that description.
bool PrefMatches(SettingsStore& store, const std::string& key, const std::string& want,
                 std::string& held) {
  // One key, read as each type in turn: a value read as its own type ignores the default,
  // so two different defaults give the same answer only for the type it holds.
  if (!store.HasKey(key)) {
    held = "it is not set";
    return false;
  }
  long long i;
  double d;
  int a = store.GetInt(key, INT_MIN);
  // A stored 5 comes back as 5 from both reads, whereas a key of another type answers with the two
  // defaults, which differ.
  if (a == store.GetInt(key, INT_MAX)) {
    held = "it holds int " + std::to_string(a);
    // A want that is not a whole number is a mismatch here, not a script error, because the script
    // cannot know the stored type beforehand.
    return ParseWholeText(want, i) && i == a;
  }
  float f = store.GetFloat(key, -1.0f), g = store.GetFloat(key, 1.0f);
  // NaN is not equal to itself, so a stored NaN needs its own test to be recognised as a float. It
  // then matches no wanted value.
  if (f == g || (std::isnan(f) && std::isnan(g))) {
    held = "it holds float " + Number(f);
    return ParseNumberText(want, d) && Near(d, f);
  }
  // Both number types gave two different answers, so what remains is treated as a string.
  std::string s = store.GetString(key, std::string(1, '\x01'));
  held = "it holds string " + Quote(s);
  return want == s;
}

void ResetBodyAtRest(GameObject& object) {
  // Moving the transform teleports each body at the next step; what is left is to stop them,
  // so a placed object does not fly on with the speed it had.
  for (Rigidbody* body : object.GetComponentsInChildren<Rigidbody>(true)) {
    if (body->isKinematic) continue;  // its speed is how it is moved
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

// ---------------------------------------------------------------- the lines

namespace {

// Stops early once the host is closed, so a large count does not keep playing after the window has
// gone.
void Frames(LineContext& c) {
  long long f = c.Whole(1, 0, kMaxFrames);
  for (long long i = 0; i < f && !c.host().closed(); ++i) c.Frame();
}
void CheckFrames(LineContext& c) {
  long long f;
  if (!ParseWholeText(c.arg(1), f) || f < 0)
    throw LineBad{"frames: " + Quote(c.arg(1)) + " is not a whole number of frames"};
  // Negative counts and non-numbers were refused above with a clearer message, so only the upper
  // bound can still fail here.
  c.Whole(1, 0, kMaxFrames);
}

void CheckSeconds(LineContext& c) { c.Number(1, 0, kMaxWaitSeconds); }
// The condition is never true, so running out of time is the normal end and the result is ignored.
// At 0.4 s a frame, "wait 1" plays three frames, as 0.8 is still short; "wait 0" plays none.
void Wait(LineContext& c) {
  c.PlayUntil([] { return false; }, c.Number(1));
}

// Calls Timeout only for its exception, so that a bad number is reported before any frame is
// played.
void CheckWaitScene(LineContext& c) {
  CheckScene(c, 1);
  c.Timeout(2);
}
void WaitScene(LineContext& c) {
  double timeout = c.Timeout(2);
  bool ok = c.PlayUntil(
      [&] {
        // The name alone is not enough: the frame count must have moved past the one in which the
        // scene was loaded, so that the next line finds a scene that has run once.
        return SceneMatches(c.rt().activeScene(), c.arg(1)) &&
               c.rt().frameCount() > c.rt().sceneLoadedFrame();
      },
      timeout);
  if (!ok) {
    throw LineFailed{"expected scene " + Quote(c.arg(1)) + " within " + Number(timeout) +
                     " s but the active scene is " + SceneLabel(c.rt().activeScene())};
  }
}

// The log keeps exact counts only for texts it was told of before they are written.
void CheckLogText(LineContext& c) { c.log().Watch(c.arg(1)); }
// Registers the text with the log as well as checking the timeout, so this has a lasting effect
// and is more than a validation.
void CheckWaitLog(LineContext& c) {
  c.Timeout(2);
  CheckLogText(c);
}
// One `from`, starting at 0, is shared by all the polls of this wait. A hit on the first poll ends
// the wait without playing a frame.
void WaitLog(LineContext& c) {
  double timeout = c.Timeout(2);
  size_t from = 0;
  if (!c.PlayUntil([&] { return c.log().ContainsFrom(from, c.arg(1)); }, timeout)) {
    throw LineFailed{"expected a log line containing " + Quote(c.arg(1)) + " within " +
                     Number(timeout) + " s but none was written"};
  }
}

// Brackets are refused because a method has no elements. The type and method names are looked up
// only when the line runs.
void CheckCall(LineContext& c) {
  if (!ParseMemberPath(c.arg(1), false))
    throw LineBad{"call: " + Quote(c.arg(1)) + " is not TYPE.METHOD"};
}
// Resolves the method, converts the argument to its type and only then looks for the component. A
// wrong method name or argument is therefore a script error even while no such component exists.
void Call(LineContext& c) {
  MemberPath p = *ParseMemberPath(c.arg(1), false);
  const TypeInfo& t = FindType(p.type);
  const MethodInfo* m = t.FindMethod(p.member);
  if (!m) throw LineBad{p.type + " has no method " + Quote(p.member)};
  // A bound method takes either nothing or a single value, so the kind alone gives the number of
  // arguments.
  size_t want = m->kind == ArgKind::None ? 0 : 1;
  size_t n = c.count();
  // The first argument is TYPE.METHOD itself, so what is left for the method is one less than the
  // count.
  if (n - 1 != want) {
    throw LineBad{"wrong argument count: " + c.arg(1) + " takes " +
                  (want ? "one argument" : "no argument") + ", " + std::to_string(n - 1) +
                  " given"};
  }
  MethodArg a;
  if (want) {
    const std::string& v = c.arg(2);
    long long i;
    double d;
    bool b;
    switch (m->kind) {
      case ArgKind::Int:
        // The parse accepts the whole range of long long; the bounds keep the cast to int from
        // changing the value.
        if (!ParseWholeText(v, i) || i < INT32_MIN || i > INT32_MAX)
          throw LineBad{c.arg(1) + " takes an int, not " + Quote(v)};
        a = static_cast<int>(i);
        break;
      case ArgKind::Float:
        // A value such as 1e39 is a finite double but lies beyond the largest float, so it is
        // refused before the cast.
        if (!ParseNumberText(v, d) || std::fabs(d) > FLT_MAX)
          throw LineBad{c.arg(1) + " takes a float, not " + Quote(v)};
        a = static_cast<float>(d);
        break;
      case ArgKind::Bool:
        if (!ParseFlagText(v, b)) throw LineBad{c.arg(1) + " takes true or false, not " + Quote(v)};
        a = b;
        break;
      default:
        // Any other kind receives the script's text unchanged.
        a = v;
        break;
    }
  }
  Component* comp = FindEnabledComponent(c.rt(), t);
  if (!comp)
    throw LineFailed{"expected an enabled " + p.type + " on an active object but there is none"};
  std::string what = "call " + c.arg(1);
  c.rt().Guard(what.c_str(), [&] { m->call(*comp, a); });
}

// The active object of that name with the widget, for tap and type; the reason otherwise.
GameObject* FindWidget(LineContext& c, bool tap, std::string& reason) {
  // Separates the two reasons given at the end: no active object of that name, or one without the
  // wanted widget.
  bool anyActive = false;
  for (GameObject* o : ObjectsInSearchOrder(c.rt())) {
    if (o->name != c.arg(1) || !o->activeInHierarchy()) continue;
    anyActive = true;
    // Goes on past active namesakes that lack the widget, so a label sharing its name with a
    // button does not hide the button.
    if (tap ? HasButton(*o) : HasInputField(*o)) return o;
  }
  reason = std::string("expected an active object ") + Quote(c.arg(1)) + " with " +
           (tap ? "a Button" : "an InputField") + " but " +
           (anyActive ? "it has none" : "no active object has that name");
  return nullptr;
}

// Serves all four widget lines. An empty `reason` means that the action took place; otherwise the
// strict lines throw it, and the try lines print it and let the script go on.
void UseWidget(LineContext& c, bool tap, bool tryOnly) {
  std::string reason;
  GameObject* target = FindWidget(c, tap, reason);
  const char* widget = tap ? "Button" : "InputField";
  if (target) {
    // Finding the widget is not enough: it can still refuse, and the two refusals get different
    // messages so that a script's reader can tell a disabled widget from a non-interactable one.
    WidgetOutcome r = tap ? TapButton(*target) : TypeInto(*target, c.arg(2));
    if (r == WidgetOutcome::Disabled)
      reason = "expected the " + std::string(widget) + " on " + Quote(c.arg(1)) +
               " to be enabled but it is disabled";
    else if (r == WidgetOutcome::NotInteractable)
      reason = "expected the " + std::string(widget) + " on " + Quote(c.arg(1)) +
               " to be interactable but it is not";
  }
  if (reason.empty()) return;
  if (!tryOnly) throw LineFailed{reason};
  c.out() << c.cmd() << " " << c.arg(1) << ": skipped: " << reason << std::endl;
}

void Tap(LineContext& c) { UseWidget(c, true, false); }
void Type(LineContext& c) { UseWidget(c, false, false); }
void TryTap(LineContext& c) { UseWidget(c, true, true); }
void TryType(LineContext& c) { UseWidget(c, false, true); }

void ExpectLog(LineContext& c) {
  if (!c.log().Contains(c.arg(1)))
    throw LineFailed{"expected a log line containing " + Quote(c.arg(1)) + " but none was written"};
}
void ExpectNoLog(LineContext& c) {
  if (c.log().Contains(c.arg(1)))
    throw LineFailed{"expected no log line containing " + Quote(c.arg(1)) +
                     " but one was written: " + Quote(c.log().FirstContaining(c.arg(1)))};
}
// The count is validated first, so a line with a bad number is refused before its text is
// registered with the log.
void CheckLogCount(LineContext& c) {
  c.Whole(2, 0, LLONG_MAX);
  CheckLogText(c);
}
void ExpectLogCount(LineContext& c) {
  // The lower bound of 0 is what makes the cast to an unsigned type keep the value.
  size_t want = static_cast<size_t>(c.Whole(2, 0, LLONG_MAX));
  size_t n = c.log().Count(c.arg(1));
  if (n != want)
    throw LineFailed{"expected " + std::to_string(want) + " log lines containing " +
                     Quote(c.arg(1)) + " since the mark but there were " + std::to_string(n)};
}
// Besides the log's own mark, remembers how long each recorded list is now, so that later
// expectations can start from there; nothing is removed from those lists. A recorder that is not
// present leaves its mark unchanged.
void Mark(LineContext& c) {
  c.log().Mark();
  if (auto* urls = c.rt().recordingUrlOpener()) c.urlMark() = urls->opened.size();
  if (auto* a = c.rt().FindService<AnalyticsService>()) c.eventMark() = a->events().size();
  if (auto* a = c.rt().FindService<AttributionService>()) c.revenueMark() = a->records().size();
}

void ExpectPref(LineContext& c) {
  std::string held;
  if (!PrefMatches(c.rt().store(), c.arg(1), c.arg(2), held))
    throw LineFailed{"expected " + c.arg(1) + " = " + c.arg(2) + " but " + held};
}
void ExpectNoPref(LineContext& c) {
  std::string held;
  if (c.rt().store().HasKey(c.arg(1))) {
    // Called only to fill `held` for the message; the comparison with an empty text is ignored.
    PrefMatches(c.rt().store(), c.arg(1), "", held);
    throw LineFailed{"expected no key " + c.arg(1) + " but " + held};
  }
}
// Checks the value against the type named in the line, so the run function can convert without
// further tests. A string takes any text.
void CheckSetPref(LineContext& c) {
  const std::string& type = c.arg(2);
  if (type == "int") {
    long long v;
    if (!ParseWholeText(c.arg(3), v) || v < INT32_MIN || v > INT32_MAX)
      throw LineBad{"set-pref: " + Quote(c.arg(3)) + " is not an int"};
  } else if (type == "float") {
    CheckFloat(c, 3);
  } else if (type != "string") {
    throw LineBad{"set-pref: the type must be int, float or string, not " + Quote(type)};
  }
}
void SetPref(LineContext& c) {
  SettingsStore& store = c.rt().store();
  if (c.arg(2) == "int")
    store.SetInt(c.arg(1), static_cast<int>(std::atoll(c.arg(3).c_str())));
  else if (c.arg(2) == "float")
    store.SetFloat(c.arg(1), static_cast<float>(c.Number(3)));
  else
    store.SetString(c.arg(1), c.arg(3));
}
void DeletePref(LineContext& c) { c.rt().store().DeleteKey(c.arg(1)); }

void CheckFlag2(LineContext& c) { c.Flag(2); }
// With several objects of one name, a single active one makes the answer active. Expecting false
// therefore means that none of them is active.
void ExpectActive(LineContext& c) {
  bool want = c.arg(2) == "true";
  GameObject* o = FindObject(c.rt(), c.arg(1), false);
  if (!o)
    throw LineFailed{"expected object " + Quote(c.arg(1)) + " to be " +
                     (want ? "active" : "inactive") + " but no object has that name"};
  bool active = o->activeInHierarchy();
  if (active != want)
    throw LineFailed{"expected object " + Quote(c.arg(1)) + " to be " +
                     (want ? "active" : "inactive") + " but it is " +
                     (active ? "active" : "inactive")};
}

void ExpectCovered(LineContext& c) {
  bool want = c.arg(2) == "true";
  // Only an active object counts. If there is none the line fails even when false is expected,
  // since an object that is not shown is not the same as one that is uncovered.
  GameObject* o = FindObject(c.rt(), c.arg(1), true);
  if (!o) throw LineFailed{"expected an active object named " + Quote(c.arg(1)) + " but there is none"};
  bool covered = ModalPanel::Covers(*o);
  if (covered != want)
    throw LineFailed{"expected object " + Quote(c.arg(1)) + (want ? " to be" : " not to be") +
                     " under an open modal panel but it is" + (covered ? "" : " not")};
}

void ExpectText(LineContext& c) {
  // Active objects first; a hidden one still holds its text.
  GameObject* found = nullptr;
  // An optional, so that a widget showing empty text differs from an object with no text at all.
  std::optional<std::string> shown;
  // The first pass takes active objects only; the second takes every namesake and runs only when
  // the first found no text.
  for (bool activeOnly : {true, false}) {
    for (GameObject* o : ObjectsInSearchOrder(c.rt())) {
      if (o->name != c.arg(1) || (activeOnly && !o->activeInHierarchy())) continue;
      // Keeps the first namesake even without text, so the message can tell a missing object from
      // one that has nothing to show.
      if (!found) found = o;
      if ((shown = ShownText(*o))) {
        found = o;
        break;
      }
    }
    // The inner break leaves only the loop over objects; without this one the second pass would
    // overwrite the active object's text.
    if (shown) break;
  }
  std::string head = "expected text " + Quote(c.arg(2)) + " on " + Quote(c.arg(1));
  if (!found) throw LineFailed{head + " but no object has that name"};
  if (!shown) throw LineFailed{head + " but it has no Text, TextMesh or InputField"};
  if (*shown != c.arg(2)) throw LineFailed{head + " but it shows " + Quote(*shown)};
}

void CheckScene1(LineContext& c) { CheckScene(c, 1); }
void ExpectScene(LineContext& c) {
  if (!SceneMatches(c.rt().activeScene(), c.arg(1)))
    throw LineFailed{"expected scene " + Quote(c.arg(1)) + " but the active scene is " +
                     SceneLabel(c.rt().activeScene())};
}
void LoadScene(LineContext& c) {
  // As the game loads a scene: replaced at the end of the next frame played.
  const BuildListEntry* e = FindScene(c.rt(), c.arg(1));
  if (!e) throw LineBad{"load-scene: no scene " + Quote(c.arg(1)) + " in the build list"};
  if (IsIndex(c.arg(1)))
    c.rt().LoadScene(e->index);
  else
    c.rt().LoadScene(c.arg(1));
}

void CheckTimeScale(LineContext& c) { c.Number(1, 0, kMaxTimeScale); }
// Compared with the tolerance, since the scale is set from a double cut to float: 0.1 would not
// equal its float value exactly.
void ExpectTimeScale(LineContext& c) {
  if (!Near(c.rt().timeScale(), c.Number(1)))
    throw LineFailed{"expected time scale " + c.arg(1) + " but it is " +
                     Number(c.rt().timeScale())};
}
void TimeScale(LineContext& c) { c.rt().SetTimeScale(static_cast<float>(c.Number(1))); }

void CheckExpectField(LineContext& c) {
  if (!ParseMemberPath(c.arg(1), true))
    throw LineBad{c.cmd() + ": " + Quote(c.arg(1)) + " is not TYPE.FIELD or TYPE.FIELD[i]"};
}
void ExpectField(LineContext& c) {
  std::string actual;
  if (!FieldMatches(c.rt(), c.arg(1), c.arg(2), actual))
    throw LineFailed{"expected " + c.arg(1) + " = " + c.arg(2) + " but " + actual};
}
// The first half finds the field as a comparison does; the second half lets the field's own setter
// parse the text. An empty error means success, and any error other than a list that is too short
// is treated as a bad script line.
void SetField(LineContext& c) {
  MemberPath p = *ParseMemberPath(c.arg(1), true);
  const TypeInfo& t = FindType(p.type);
  const FieldInfo* f = t.FindField(p.member);
  if (!f) throw LineBad{p.type + " has no field " + Quote(p.member)};
  Component* comp = FindFieldComponent(c.rt(), t);
  if (!comp) throw LineFailed{"expected a " + p.type + " component but there is none"};
  std::string error;
  if (p.index) {
    if (f->get(*comp).kind != FieldValue::Kind::List)
      throw LineBad{"set-field " + c.arg(1) + ": " + p.type + "." + p.member + " is not a list"};
    // The wording of this error matters: one that begins with "it has " is taken as an index past
    // the end, and those seven characters are cut off. "it has 3 elements" would become "expected
    // Shop.slots[5] to exist but Shop.slots has 3 elements".
    error = f->setElement ? f->setElement(*comp, *p.index, c.arg(2)) : "it is not a list";
    // An index past the end is the game's state, not the script's spelling.
    if (error.rfind("it has ", 0) == 0)
      throw LineFailed{"expected " + c.arg(1) + " to exist but " + p.type + "." + p.member +
                       " has " + error.substr(7)};
  } else {
    error = f->set(*comp, c.arg(2));
  }
  if (!error.empty()) throw LineBad{"set-field " + c.arg(1) + ": " + error};
}

// Must run before the lines that read or set a static, because they use the lookup's result
// without a null test.
void CheckStatic(LineContext& c) {
  if (!RunStaticBase::Find(c.arg(1)))
    throw LineBad{c.cmd() + ": unknown static " + Quote(c.arg(1))};
}
void ExpectStatic(LineContext& c) {
  std::string actual = RunStaticBase::Find(c.arg(1))->ToString();
  const std::string& want = c.arg(2);
  double a, w;
  // Equal text is enough; otherwise both sides are tried as numbers, so a wanted "5.0" matches
  // "5". The order of the && terms keeps `a` and `w` from being read before they are parsed.
  bool same =
      actual == want || (ParseNumberText(actual, a) && ParseNumberText(want, w) && Near(a, w));
  if (!same) throw LineFailed{"expected " + c.arg(1) + " = " + want + " but it is " + actual};
}
void SetStatic(LineContext& c) {
  std::string error;
  if (!RunStaticBase::Find(c.arg(1))->FromString(c.arg(2), &error))
    throw LineBad{"set-static " + c.arg(1) + ": " + error};
}

void CheckNetwork(LineContext& c) {
  if (!ParseReachability(c.arg(1)))
    throw LineBad{"network: " + Quote(c.arg(1)) + " is not none, carrier or lan"};
}
void Network(LineContext& c) { c.rt().SetReachability(*ParseReachability(c.arg(1))); }

// Tests spelling only. The host may still turn down the combination when the line runs, and its
// error then becomes a script error.
void CheckAds(LineContext& c) {
  if (!ParseAdNetwork(c.arg(1)))
    throw LineBad{"ads: unknown network " + Quote(c.arg(1)) + " (max or admob)"};
  if (!ParseAdFormat(c.arg(2)))
    throw LineBad{"ads: unknown format " + Quote(c.arg(2)) +
                  " (interstitial, rewarded, banner, mrec or appopen)"};
  if (c.arg(3) != "fill" && c.arg(3) != "nofill")
    throw LineBad{"ads: " + Quote(c.arg(3)) + " is not fill or nofill"};
}
void Ads(LineContext& c) {
  std::string error = c.host().SetAdFill(c.arg(1), c.arg(2), c.arg(3) == "fill");
  if (!error.empty()) throw LineBad{"ads: " + error};
}

void CheckAdUser(LineContext& c) {
  if (!ParseSimUserAction(c.arg(1)))
    throw LineBad{"ad-user: " + Quote(c.arg(1)) + " is not complete, close or click"};
}
// The simulation can be absent, so this is tested when the line runs. The choice is handed over
// now and applies to the next ad, so the line belongs before the one that opens it.
void AdUser(LineContext& c) {
  AdNetworkSimulation* sim = c.host().adSimulation();
  if (!sim) throw LineBad{"ad-user: the ad networks are not simulated in this build"};
  sim->SetNextUserAction(*ParseSimUserAction(c.arg(1)));
}

void Background(LineContext& c) {
  // Pausing an app that is already paused does nothing here, so a script may repeat the line
  // without a second pause being sent to the game.
  if (!c.rt().paused()) c.rt().SetPaused(true);
}
void Foreground(LineContext& c) {
  if (c.rt().paused()) c.rt().SetPaused(false);
}

// Negative seconds are allowed and turn the clock back. This is only the widest jump possible
// between the two ends of the range; whether it fits depends on the clock at the time, which the
// run function tests.
void CheckAdvanceClock(LineContext& c) {
  c.Number(1, -static_cast<double>(kLatestClock), static_cast<double>(kLatestClock));
}
void AdvanceClock(LineContext& c) {
  double s = c.Number(1);
  // With the clock at 100, a jump of -200 gives -100 and is refused as before 1970. Whole seconds
  // in this range are exact in a double, so the limits themselves are not blurred.
  double after = static_cast<double>(c.rt().utcNowSeconds()) + s;
  // The wall clock stays within 1970..9999, where dates mean something.
  if (after < 0 || after > static_cast<double>(kLatestClock))
    throw LineBad{"advance-clock: " + Quote(c.arg(1)) + " would take the clock to " +
                  (after < 0 ? "before 1970" : "after 9999")};
  c.rt().AdvanceWallClock(s);
}

void Restart(LineContext& c) { c.host().Restart(); }

void CheckDump(LineContext& c) {
  // With no argument there is nothing to check, so argument 1 is read only when it exists.
  if (c.count() == 1 && c.arg(1) != "--json" && c.arg(1) != "json")
    throw LineBad{"dump: " + Quote(c.arg(1)) + " is not --json"};
}
void Dump(LineContext& c) {
  // The check lets only the two JSON spellings through, so the presence of an argument is enough
  // to choose the format.
  if (c.count() == 1)
    DumpScenesJson(c.rt(), c.out());
  else
    DumpScenes(c.rt(), c.out());
}

// Joins the arguments with one space each; with none it prints an empty line. Ending with endl
// flushes, so a watcher sees the text while the script is still running.
void Print(LineContext& c) {
  std::string text;
  for (size_t i = 1; i <= c.count(); ++i) {
    if (i > 1) text += ' ';
    text += c.arg(i);
  }
  c.out() << text << std::endl;
}

// "Coins = 1250  Gems = 12": the keys' values as stored, for a watcher of a script.
void PrintPref(LineContext& c) {
  std::string text;
  for (size_t i = 1; i <= c.count(); ++i) {
    std::string held;
    // The result is ignored; only the description is wanted. A string stays in its quotes, which
    // keeps a stored "5" apart from the int 5 and stops its own content from being taken for one
    // of the prefixes stripped below.
    PrefMatches(c.rt().store(), c.arg(i), "", held);
    // "it holds int 5" reads as "5"; "it is not set" stays as it is.
    for (const char* kind : {"it holds int ", "it holds float ", "it holds string "})
      if (held.rfind(kind, 0) == 0) held = held.substr(std::string(kind).size());
    // Two spaces part the entries, because a stored string can itself contain single ones.
    if (i > 1) text += "  ";
    text += c.arg(i) + " = " + held;
  }
  c.out() << text << std::endl;
}

void CheckScreenshot(LineContext& c) {
  if (c.arg(1).empty()) throw LineBad{"screenshot needs a file name"};
}
void Screenshot(LineContext& c) { lines::Screenshot(c, c.arg(1)); }

// ---------------------------------------------------------------- the table

const CommandSpec kCommands[] = {
    {"frames", 1, 1, "frames N", "play N frames (at most 1000000)", CheckFrames, Frames},
    {"wait", 1, 1, "wait SECONDS", "play frames covering SECONDS of unscaled time (at most 86400)",
     CheckSeconds, Wait},
    {"wait-scene", 1, 2, "wait-scene NAME-OR-INDEX [TIMEOUT]",
     "play until that scene is active and has run its first frame (TIMEOUT seconds of unscaled "
     "time, default 60)",
     CheckWaitScene, WaitScene},
    {"wait-log", 1, 2, "wait-log TEXT [TIMEOUT]",
     "play until a log line since the last mark contains TEXT (default 60 s)", CheckWaitLog,
     WaitLog},
    {"call", 1, -1, "call TYPE.METHOD [ARG]",
     "call a bound method of the first enabled component of that type on an active object "
     "(active scene first, then persistent objects); ARG converted to the method's type",
     CheckCall, Call},
    {"tap", 1, 1, "tap OBJECT",
     "click the Button on the first active object of that name (fails when not interactable)",
     nullptr, Tap},
    {"type", 2, 2, "type OBJECT TEXT", "set an InputField's text and fire its end-edit", nullptr,
     Type},
    {"try-tap", 1, 1, "try-tap OBJECT",
     "as tap, but an absent, inactive or non-interactable target is printed and skipped", nullptr,
     TryTap},
    {"try-type", 2, 2, "try-type OBJECT TEXT",
     "as type, but an absent, inactive or non-interactable target is printed and skipped", nullptr,
     TryType},
    {"expect-log", 1, 1, "expect-log TEXT",
     "a log line since the last mark (or the start) contains TEXT", CheckLogText, ExpectLog},
    {"expect-no-log", 1, 1, "expect-no-log TEXT", "no log line since the last mark contains TEXT",
     CheckLogText, ExpectNoLog},
    {"expect-log-count", 2, 2, "expect-log-count TEXT N",
     "exactly N log lines since the last mark contain TEXT", CheckLogCount, ExpectLogCount},
    {"mark", 0, 0, "mark",
     "start a new window for the log lines (expect-log, expect-no-log, expect-log-count, "
     "wait-log), links (expect-url), analytics events (expect-event) and revenue records "
     "(expect-revenue)",
     nullptr, Mark},
    {"expect-pref", 2, 2, "expect-pref KEY VALUE", "the stored value, compared as its stored type",
     nullptr, ExpectPref},
    {"expect-no-pref", 1, 1, "expect-no-pref KEY", "the key is not in the settings store", nullptr,
     ExpectNoPref},
    {"set-pref", 3, 3, "set-pref KEY int|float|string VALUE", "store a value of that type",
     CheckSetPref, SetPref},
    {"delete-pref", 1, 1, "delete-pref KEY", "remove a key from the settings store", nullptr,
     DeletePref},
    {"expect-active", 2, 2, "expect-active OBJECT true|false",
     "whether an object of that name is active in the hierarchy", CheckFlag2, ExpectActive},
    {"expect-covered", 2, 2, "expect-covered OBJECT true|false",
     "whether an open modal panel (phone, ad break, result, pause, mode offer) covers the "
     "active object, so the screen neither shows it nor takes its taps",
     CheckFlag2, ExpectCovered},
    {"expect-text", 2, 2, "expect-text OBJECT TEXT",
     "the text of the Text, TextMesh or InputField on the object", nullptr, ExpectText},
    {"expect-scene", 1, 1, "expect-scene NAME-OR-INDEX", "the active scene", CheckScene1,
     ExpectScene},
    {"load-scene", 1, 1, "load-scene NAME-OR-INDEX",
     "load a scene as the game does (at the end of the next frame)", CheckScene1, LoadScene},
    {"expect-timescale", 1, 1, "expect-timescale VALUE", "the game time scale (within 1e-4)",
     CheckTimeScale, ExpectTimeScale},
    {"timescale", 1, 1, "timescale VALUE",
     "set the game time scale, 0 to 100 (as a paused dialog does)", CheckTimeScale, TimeScale},
    {"expect-field", 2, 2, "expect-field TYPE.FIELD[i] VALUE",
     "a bound field of the first such component (enabled ones on active objects first): "
     "numbers, bools and strings as themselves (floats within 1e-4); a Ref to a GameObject as "
     "active/inactive, to a Text, TextMesh or InputField as its text, to an Image as its fill "
     "amount, to a Slider as its value, to a Button as interactable true/false, to another "
     "component as enabled true/false, an empty Ref as null; [i] picks an element of a list "
     "field",
     CheckExpectField, ExpectField},
    {"set-field", 2, 2, "set-field TYPE.FIELD[i] VALUE",
     "set a bound value field of that component, or with [i] one element of a list field; a "
     "tunable field refuses a value outside its declared range (a bad script line)",
     CheckExpectField, SetField},
    {"expect-static", 2, 2, "expect-static CLASS.NAME VALUE",
     "a run-state static by its qualified name", CheckStatic, ExpectStatic},
    {"set-static", 2, 2, "set-static CLASS.NAME VALUE", "set a run-state static", CheckStatic,
     SetStatic},
    {"network", 1, 1, "network none|carrier|lan", "reachability reported from now on", CheckNetwork,
     Network},
    {"ads", 3, 3, "ads NETWORK FORMAT fill|nofill",
     "NETWORK max or admob; FORMAT interstitial, rewarded, banner, mrec, appopen: whether loads "
     "from now on succeed",
     CheckAds, Ads},
    {"ad-user", 1, 1, "ad-user complete|close|click",
     "what the simulated user does with the next full-screen ad", CheckAdUser, AdUser},
    {"background", 0, 0, "background", "the app leaves the foreground", nullptr, Background},
    {"foreground", 0, 0, "foreground", "the app returns to the foreground", nullptr, Foreground},
    {"advance-clock", 1, 1, "advance-clock SECONDS",
     "jump the wall clock without playing frames (the clock stays within 1970 to 9999)",
     CheckAdvanceClock, AdvanceClock},
    {"restart", 0, 0, "restart",
     "quit the app and start it again on the same profile (run state cleared; network, ad "
     "fill and wall clock carry on)",
     nullptr, Restart},
    {"dump", 0, 1, "dump [--json]",
     "print the active objects of the loaded scenes as a tree; with --json (or json) every "
     "object as one line of JSON: active state, components, texts, interactable/enabled and "
     "screen rectangles",
     CheckDump, Dump},
    {"print", 0, -1, "print TEXT...", "print the rest of the line", nullptr, Print},
    {"print-pref", 1, -1, "print-pref KEY...", "print each key's stored value (KEY = VALUE)",
     nullptr, PrintPref},
    {"screenshot", 1, 1, "screenshot FILE",
     "write what the window shows to FILE (PNG); needs the window: superhero play --script",
     CheckScreenshot, Screenshot},
    {"axis", 2, 2, "axis NAME VALUE",
     "hold an engine input axis (\"Horizontal\", \"Mouse X\", ...) or a touch-kit virtual axis "
     "at VALUE (-1 to 1) from now on; 0 lets it go",
     lines::CheckAxis, lines::Axis},
    {"press", 1, 2, "press NAME [SECONDS]",
     "hold an engine button (\"Jump\", \"Fire1\", ...) or a touch-kit virtual button by name; "
     "with SECONDS it is let go after that long (unscaled)",
     lines::CheckPress, lines::Press},
    {"release", 1, 1, "release NAME", "let go of a button held by press", nullptr, lines::Release},
    {"joystick", 2, 3, "joystick NAME X Y | NAME release",
     "deflect a touch-kit joystick (the object of that name) by X and Y (-1 to 1 each), or let "
     "it go",
     lines::CheckJoystick, lines::Joystick},
    {"place", 4, 5, "place OBJECT X Y Z [YAW]",
     "put an object (and its body, at rest) at a world position, turned YAW degrees about the "
     "vertical",
     lines::CheckPlace, lines::Place},
    {"expect-near", 5, 5, "expect-near OBJECT X Y Z RADIUS",
     "the object's world position is within RADIUS", lines::CheckNear, lines::ExpectNear},
    {"expect-position", 4, 5, "expect-position OBJECT X Y Z [TOL]",
     "the object's world position, each axis within TOL (default 0.001)", lines::CheckPosition,
     lines::ExpectPosition},
    {"expect-scale", 2, 3, "expect-scale OBJECT S [TOL]",
     "the object's local scale is S on every axis, within TOL (default 0.001)", lines::CheckScale,
     lines::ExpectScale},
    {"expect-count", 3, 3, "expect-count PATTERN MIN MAX",
     "the number of active objects whose name matches PATTERN (* any run of characters) is in "
     "MIN..MAX",
     lines::CheckCount, lines::ExpectCount},
    {"wait-active", 2, 3, "wait-active OBJECT true|false [TIMEOUT]",
     "play until the object is (in)active (default 60 s of unscaled time); a timeout fails with "
     "the last value seen",
     lines::CheckWaitActive, lines::WaitActive},
    {"wait-pref", 2, 3, "wait-pref KEY VALUE [TIMEOUT]", "play until expect-pref KEY VALUE holds",
     lines::CheckWaitPref, lines::WaitPref},
    {"wait-field", 2, 3, "wait-field TYPE.FIELD[i] VALUE [TIMEOUT]",
     "play until expect-field holds", lines::CheckWaitField, lines::WaitField},
    {"wait-static", 2, 3, "wait-static CLASS.NAME VALUE [TIMEOUT]",
     "play until expect-static holds", lines::CheckWaitStatic, lines::WaitStatic},
    {"expect-url", 1, 1, "expect-url TEXT",
     "an outside link opened since the last mark contains TEXT", nullptr, lines::ExpectUrl},
    {"expect-event", 1, -1, "expect-event NAME [PARAM=VALUE...]",
     "an analytics event of that name recorded since the last mark, with those parameters "
     "(numbers compare as numbers)",
     lines::CheckEvent, lines::ExpectEvent},
    {"expect-revenue", 2, 3, "expect-revenue NETWORK FORMAT [VALUE]",
     "an attribution revenue record since the last mark from NETWORK (max or admob) for FORMAT, "
     "of VALUE when given",
     lines::CheckRevenue, lines::ExpectRevenue},
    {"expect-resolution", 2, 2, "expect-resolution W H", "the game's current screen resolution",
     lines::CheckResolution, lines::ExpectResolution},
    {"expect-audio", 2, 2, "expect-audio OBJECT playing|stopped",
     "whether the AudioSource on the object plays", lines::CheckAudio, lines::ExpectAudio},
    {"expect-volume", 1, 1, "expect-volume VALUE", "the listener's global volume (within 1e-4)",
     lines::CheckVolume, lines::ExpectVolume},
    {"expect-sound", 2, 2, "expect-sound CLIP N|audible|silent",
     "headless: the clip has started at least N times since the app started, or a voice of it "
     "is heard now (playing, not held, above zero volume) or none is",
     lines::CheckSound, lines::ExpectSound},
    {"monkey", 1, 2, "monkey N [SEED]",
     "N random player actions on what the screen offers (taps on interactable buttons, "
     "sliders, text fields, joysticks and touch buttons, background/foreground, network and ad "
     "changes, the odd restart), each printed; SEED (default --seed) repeats a run exactly; "
     "fails only on an error escaping a game callback or a stuck frame",
     lines::CheckMonkey, lines::Monkey},
    {"autoplay", 0, 1, "autoplay [TIMEOUT]",
     "the test pilot plays the current level through the player's inputs (touch joystick and "
     "buttons) until it ends or TIMEOUT seconds of game time pass (default 600); prints how it "
     "ended; fails when the level did not end in time or there is no level to play",
     lines::CheckAutoplay, lines::Autoplay},
    {"pilot", 1, 3, "pilot SECONDS [FILE [TYPE.FIELD]]",
     "the test pilot plays the current level for SECONDS of game time (less when the level "
     "ends first), then lets go; prints how far it got; fails only when there is no level to "
     "play; with FILE (the window only) what the window shows is written there (PNG) just "
     "before the pilot lets go (or at the level's end when that comes first); with TYPE.FIELD "
     "at the first frame that field's value changes",
     lines::CheckPilot, lines::Pilot},
};

}  // namespace

// A view of a static table, so it stays valid for the life of the program and nothing has to be
// freed.
std::span<const CommandSpec> Commands() { return kCommands; }

// A plain search from the top with an exact, case-sensitive match. Returns null for an unknown
// word, which the caller must test; should two rows share a name, the earlier one would win.
const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

namespace lines {
// Takes the file name separately, rather than reading it from the arguments, so that it can be
// used by lines whose file is not their first argument.
void Screenshot(LineContext& c, const std::string& file) {
  const auto& shoot = c.host().options().screenshot;
  // The callback comes from the host's options and is empty when nothing can supply a picture.
  // This counts as a failed line and not a bad one, as the same script can succeed when run with a
  // window.
  if (!shoot) throw LineFailed{"screenshot needs the window: superhero play --script"};
  std::string error;
  if (!shoot(file, error)) throw LineFailed{"screenshot " + file + ": " + error};
}
}  // namespace lines

}  // namespace runner
