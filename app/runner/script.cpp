#include "app/runner/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner/scene_probe.h"
#include "platform/sdk/ads/ad_network_simulation.h"

namespace runner {

// ---------------------------------------------------------------- parsing

std::optional<ScriptIssue> ParseScript(const std::string& file, std::string_view text,
                                       Script& out) {
  out.file = file;
  out.lines.clear();
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    ScriptLine line;
    line.number = number;
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') {
      if (pos > text.size()) break;
      continue;
    }
    line.text = std::string(raw.substr(first));
    size_t i = first;
    while (i < raw.size()) {
      if (raw[i] == ' ' || raw[i] == '\t') {
        ++i;
        continue;
      }
      std::string word;
      if (raw[i] == '"') {
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          char c = raw[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          if (c == '\\' && i < raw.size() && (raw[i] == '"' || raw[i] == '\\')) c = raw[i++];
          word.push_back(c);
        }
        if (!closed) return ScriptIssue{number, "unterminated quote in \"" + line.text + "\""};
        if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t')
          return ScriptIssue{
              number, "a quoted argument must be followed by a space in \"" + line.text + "\""};
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word.push_back(raw[i++]);
      }
      line.words.push_back(std::move(word));
    }
    out.lines.push_back(std::move(line));
    if (pos > text.size()) break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the log window

void ScriptLog::Write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line.text);
}

void ScriptLog::Mark() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

bool ScriptLog::Contains(std::string_view text) const {
  size_t from = 0;
  return ContainsFrom(from, text);
}

bool ScriptLog::ContainsFrom(size_t& from, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (; from < lines_.size(); ++from)
    if (lines_[from].find(text) != std::string::npos) return true;
  return false;
}

std::string ScriptLog::FirstContaining(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return l;
  return "";
}

// ---------------------------------------------------------------- helpers

// A line that did not hold (exit 1) or could not be understood (exit 2).
struct ScriptRunner::Failed {
  std::string message;
};
struct ScriptRunner::Bad {
  std::string message;
};

namespace {

constexpr double kTolerance = 1e-4;
constexpr double kDefaultTimeout = 60.0;

bool ParseWhole(const std::string& t, long long& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

bool ParseNumber(const std::string& t, double& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseFlag(const std::string& t, bool& out) {
  if (t == "true")
    out = true;
  else if (t == "false")
    out = false;
  else
    return false;
  return true;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Number(double v) {
  std::ostringstream s;
  s.precision(7);
  s << v;
  return s.str();
}

std::string SceneLabel(const Scene& s) {
  return Quote(s.name) + " (" + std::to_string(s.buildIndex) + ")";
}

bool IsIndex(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

bool SceneMatches(const Scene& s, const std::string& nameOrIndex) {
  if (IsIndex(nameOrIndex)) return std::to_string(s.buildIndex) == nameOrIndex;
  return s.name == nameOrIndex;
}

struct CommandSpec {
  const char* name;
  int minArgs;
  int maxArgs;  // -1: any number
  const char* usage;
};

const CommandSpec kCommands[] = {
    {"frames", 1, 1, "frames N"},
    {"wait", 1, 1, "wait SECONDS"},
    {"wait-scene", 1, 2, "wait-scene NAME-OR-INDEX [TIMEOUT]"},
    {"wait-log", 1, 2, "wait-log TEXT [TIMEOUT]"},
    {"call", 1, -1, "call TYPE.METHOD [ARG]"},
    {"tap", 1, 1, "tap OBJECT"},
    {"type", 2, 2, "type OBJECT TEXT"},
    {"expect-log", 1, 1, "expect-log TEXT"},
    {"expect-no-log", 1, 1, "expect-no-log TEXT"},
    {"mark", 0, 0, "mark"},
    {"expect-pref", 2, 2, "expect-pref KEY VALUE"},
    {"set-pref", 3, 3, "set-pref KEY int|float|string VALUE"},
    {"delete-pref", 1, 1, "delete-pref KEY"},
    {"expect-active", 2, 2, "expect-active OBJECT true|false"},
    {"expect-text", 2, 2, "expect-text OBJECT TEXT"},
    {"expect-scene", 1, 1, "expect-scene NAME-OR-INDEX"},
    {"load-scene", 1, 1, "load-scene NAME-OR-INDEX"},
    {"expect-timescale", 1, 1, "expect-timescale VALUE"},
    {"timescale", 1, 1, "timescale VALUE"},
    {"expect-field", 2, 2, "expect-field TYPE.FIELD[i] VALUE"},
    {"set-field", 2, 2, "set-field TYPE.FIELD VALUE"},
    {"expect-static", 2, 2, "expect-static CLASS.NAME VALUE"},
    {"set-static", 2, 2, "set-static CLASS.NAME VALUE"},
    {"network", 1, 1, "network none|carrier|lan"},
    {"ads", 3, 3, "ads NETWORK FORMAT fill|nofill"},
    {"ad-user", 1, 1, "ad-user complete|close|click"},
    {"background", 0, 0, "background"},
    {"foreground", 0, 0, "foreground"},
    {"advance-clock", 1, 1, "advance-clock SECONDS"},
    {"restart", 0, 0, "restart"},
    {"dump", 0, 0, "dump"},
    {"print", 0, -1, "print TEXT..."},
    {"screenshot", 1, 1, "screenshot FILE"},
};

const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// "TYPE.MEMBER" or "TYPE.MEMBER[i]".
struct MemberPath {
  std::string type;
  std::string member;
  std::optional<size_t> index;
};

std::optional<MemberPath> ParseMemberPath(const std::string& t, bool allowIndex) {
  size_t dot = t.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == t.size()) return std::nullopt;
  MemberPath p{t.substr(0, dot), t.substr(dot + 1), std::nullopt};
  if (auto open = p.member.find('['); open != std::string::npos) {
    if (!allowIndex || p.member.back() != ']' || open == 0) return std::nullopt;
    std::string digits = p.member.substr(open + 1, p.member.size() - open - 2);
    long long i;
    if (!IsIndex(digits) || !ParseWhole(digits, i)) return std::nullopt;
    p.index = static_cast<size_t>(i);
    p.member.resize(open);
  }
  return p;
}

std::optional<NetworkReachability> ParseReachability(const std::string& t) {
  if (t == "none") return NetworkReachability::NotReachable;
  if (t == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (t == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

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

bool ParseFloats(const std::string& t, std::vector<double>& out) {
  out.clear();
  std::string part;
  std::istringstream in(t);
  while (std::getline(in, part, ',')) {
    double d;
    if (!ParseNumber(part, d)) return false;
    out.push_back(d);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- running

ScriptRunner::ScriptRunner(GameHost& host, std::shared_ptr<ScriptLog> log, std::ostream& out,
                           std::ostream& err)
    : host_(host), out_(out), err_(err), log_(std::move(log)) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::Run(const Script& script) {
  const ScriptLine* current = nullptr;
  auto report = [&](const std::string& message) {
    err_ << script.file << ":" << (current ? current->number : 0) << ": " << message << std::endl;
  };
  try {
    for (const ScriptLine& line : script.lines) {
      current = &line;
      Check(line);
    }
    for (const ScriptLine& line : script.lines) {
      current = &line;
      Execute(line);
      if (host_.closed()) throw Failed{"the window was closed"};
    }
  } catch (const Failed& f) {
    report(f.message);
    return kFailed;
  } catch (const Bad& b) {
    report(b.message);
    return kBadScript;
  } catch (const HostError& e) {
    report(e.what());
    return kBadScript;
  }
  return kPassed;
}

// Static checks, before anything plays: the command, its argument count and the arguments
// that can be judged without the running game.
void ScriptRunner::Check(const ScriptLine& line) {
  const std::string& cmd = line.words[0];
  const CommandSpec* spec = FindCommand(cmd);
  if (!spec) throw Bad{"unknown line " + Quote(line.text)};
  int n = static_cast<int>(line.words.size()) - 1;
  if (n < spec->minArgs || (spec->maxArgs >= 0 && n > spec->maxArgs)) {
    throw Bad{"wrong argument count for " + cmd + ": " + std::to_string(n) +
              " given; usage: " + spec->usage};
  }
  auto arg = [&](int i) -> const std::string& { return line.words[i]; };
  auto number = [&](int i, bool nonNegative) {
    double d;
    if (!ParseNumber(arg(i), d)) throw Bad{cmd + ": " + Quote(arg(i)) + " is not a number"};
    if (nonNegative && d < 0) throw Bad{cmd + ": " + Quote(arg(i)) + " must not be negative"};
  };
  auto scene = [&](int i) {
    BuildList& list = rt().buildList();
    bool known = IsIndex(arg(i)) ? list.Find(std::atoi(arg(i).c_str())) != nullptr
                                 : list.Find(arg(i)) != nullptr;
    if (!known) throw Bad{cmd + ": no scene " + Quote(arg(i)) + " in the build list"};
  };
  if (cmd == "frames") {
    long long f;
    if (!ParseWhole(arg(1), f) || f < 0)
      throw Bad{"frames: " + Quote(arg(1)) + " is not a whole number of frames"};
  } else if (cmd == "wait" || cmd == "expect-timescale" || cmd == "timescale") {
    number(1, true);
  } else if (cmd == "advance-clock") {
    number(1, false);
  } else if (cmd == "wait-scene" || cmd == "wait-log") {
    if (cmd == "wait-scene") scene(1);
    if (n == 2) number(2, true);
  } else if (cmd == "expect-scene" || cmd == "load-scene") {
    scene(1);
  } else if (cmd == "call") {
    if (!ParseMemberPath(arg(1), false))
      throw Bad{"call: " + Quote(arg(1)) + " is not TYPE.METHOD"};
  } else if (cmd == "expect-field" || cmd == "set-field") {
    if (!ParseMemberPath(arg(1), cmd == "expect-field"))
      throw Bad{cmd + ": " + Quote(arg(1)) + " is not " +
                (cmd == "expect-field" ? "TYPE.FIELD or TYPE.FIELD[i]" : "TYPE.FIELD")};
  } else if (cmd == "expect-static" || cmd == "set-static") {
    if (!RunStaticBase::Find(arg(1))) throw Bad{cmd + ": unknown static " + Quote(arg(1))};
  } else if (cmd == "set-pref") {
    const std::string& type = arg(2);
    if (type == "int") {
      long long v;
      if (!ParseWhole(arg(3), v) || v < INT32_MIN || v > INT32_MAX)
        throw Bad{"set-pref: " + Quote(arg(3)) + " is not an int"};
    } else if (type == "float") {
      number(3, false);
    } else if (type != "string") {
      throw Bad{"set-pref: the type must be int, float or string, not " + Quote(type)};
    }
  } else if (cmd == "expect-active") {
    bool b;
    if (!ParseFlag(arg(2), b))
      throw Bad{"expect-active: " + Quote(arg(2)) + " is not true or false"};
  } else if (cmd == "network") {
    if (!ParseReachability(arg(1)))
      throw Bad{"network: " + Quote(arg(1)) + " is not none, carrier or lan"};
  } else if (cmd == "ads") {
    if (!ParseAdNetwork(arg(1)))
      throw Bad{"ads: unknown network " + Quote(arg(1)) + " (max or admob)"};
    if (!ParseAdFormat(arg(2)))
      throw Bad{"ads: unknown format " + Quote(arg(2)) +
                " (interstitial, rewarded, banner, mrec or appopen)"};
    if (arg(3) != "fill" && arg(3) != "nofill")
      throw Bad{"ads: " + Quote(arg(3)) + " is not fill or nofill"};
  } else if (cmd == "screenshot") {
    if (arg(1).empty()) throw Bad{"screenshot needs a file name"};
  } else if (cmd == "ad-user") {
    if (!ParseSimUserAction(arg(1)))
      throw Bad{"ad-user: " + Quote(arg(1)) + " is not complete, close or click"};
  }
}

void ScriptRunner::Execute(const ScriptLine& line) {
  const std::string& cmd = line.words[0];
  auto arg = [&](size_t i) -> const std::string& { return line.words[i]; };
  auto num = [&](size_t i) { return std::strtod(arg(i).c_str(), nullptr); };
  size_t n = line.words.size() - 1;

  // Plays frames until `done` holds or `timeout` seconds of unscaled time have passed.
  auto playUntil = [&](auto&& done, double timeout) {
    double played = 0;
    while (!done()) {
      if (played >= timeout - 1e-6) return false;
      host_.Frame();
      if (host_.closed()) throw Failed{"the window was closed"};
      played += rt().unscaledDeltaTime();
    }
    return true;
  };
  // The first object of that name, active ones first (active scene, then persistent).
  auto findObject = [&](const std::string& name, bool activeOnly) -> GameObject* {
    GameObject* inactive = nullptr;
    for (GameObject* o : ObjectsInSearchOrder(rt())) {
      if (o->name != name) continue;
      if (o->activeInHierarchy()) return o;
      if (!inactive) inactive = o;
    }
    return activeOnly ? nullptr : inactive;
  };
  auto type = [&](const std::string& name) -> const TypeInfo& {
    const TypeInfo* t = TypeRegistry::Find(name);
    if (!t) {
      throw Bad{"unknown component type " + Quote(name) +
                " (no component of that type has been created in this run)"};
    }
    return *t;
  };

  if (cmd == "frames") {
    long long f = std::atoll(arg(1).c_str());
    for (long long i = 0; i < f && !host_.closed(); ++i) host_.Frame();
  } else if (cmd == "wait") {
    double seconds = num(1);
    playUntil([] { return false; }, seconds);
  } else if (cmd == "wait-scene") {
    double timeout = n == 2 ? num(2) : kDefaultTimeout;
    bool ok = playUntil(
        [&] {
          return SceneMatches(rt().activeScene(), arg(1)) &&
                 rt().frameCount() > rt().sceneLoadedFrame();
        },
        timeout);
    if (!ok) {
      throw Failed{"expected scene " + Quote(arg(1)) + " within " + Number(timeout) +
                   " s but the active scene is " + SceneLabel(rt().activeScene())};
    }
  } else if (cmd == "wait-log") {
    double timeout = n == 2 ? num(2) : kDefaultTimeout;
    size_t from = 0;
    if (!playUntil([&] { return log_->ContainsFrom(from, arg(1)); }, timeout)) {
      throw Failed{"expected a log line containing " + Quote(arg(1)) + " within " +
                   Number(timeout) + " s but none was written"};
    }
  } else if (cmd == "call") {
    MemberPath p = *ParseMemberPath(arg(1), false);
    const TypeInfo& t = type(p.type);
    const MethodInfo* m = t.FindMethod(p.member);
    if (!m) throw Bad{p.type + " has no method " + Quote(p.member)};
    size_t want = m->kind == ArgKind::None ? 0 : 1;
    if (n - 1 != want) {
      throw Bad{"wrong argument count: " + arg(1) + " takes " +
                (want ? "one argument" : "no argument") + ", " + std::to_string(n - 1) + " given"};
    }
    MethodArg a;
    if (want) {
      const std::string& v = arg(2);
      long long i;
      double d;
      bool b;
      switch (m->kind) {
        case ArgKind::Int:
          if (!ParseWhole(v, i) || i < INT32_MIN || i > INT32_MAX)
            throw Bad{arg(1) + " takes an int, not " + Quote(v)};
          a = static_cast<int>(i);
          break;
        case ArgKind::Float:
          if (!ParseNumber(v, d)) throw Bad{arg(1) + " takes a float, not " + Quote(v)};
          a = static_cast<float>(d);
          break;
        case ArgKind::Bool:
          if (!ParseFlag(v, b)) throw Bad{arg(1) + " takes true or false, not " + Quote(v)};
          a = b;
          break;
        default:
          a = v;
          break;
      }
    }
    Component* c = FindEnabledComponent(rt(), t);
    if (!c)
      throw Failed{"expected an enabled " + p.type + " on an active object but there is none"};
    std::string what = "call " + arg(1);
    rt().Guard(what.c_str(), [&] { m->call(*c, a); });
  } else if (cmd == "tap" || cmd == "type") {
    bool tap = cmd == "tap";
    GameObject* target = nullptr;
    bool anyActive = false;
    for (GameObject* o : ObjectsInSearchOrder(rt())) {
      if (o->name != arg(1) || !o->activeInHierarchy()) continue;
      anyActive = true;
      if (tap ? HasButton(*o) : HasInputField(*o)) {
        target = o;
        break;
      }
    }
    const char* widget = tap ? "Button" : "InputField";
    if (!target) {
      throw Failed{std::string("expected an active object ") + Quote(arg(1)) + " with " +
                   (tap ? "a " : "an ") + widget + " but " +
                   (anyActive ? "it has none" : "no active object has that name")};
    }
    WidgetOutcome r = tap ? TapButton(*target) : TypeInto(*target, arg(2));
    if (r == WidgetOutcome::Disabled)
      throw Failed{"expected the " + std::string(widget) + " on " + Quote(arg(1)) +
                   " to be enabled but it is disabled"};
    if (r == WidgetOutcome::NotInteractable)
      throw Failed{"expected the " + std::string(widget) + " on " + Quote(arg(1)) +
                   " to be interactable but it is not"};
  } else if (cmd == "expect-log") {
    if (!log_->Contains(arg(1)))
      throw Failed{"expected a log line containing " + Quote(arg(1)) + " but none was written"};
  } else if (cmd == "expect-no-log") {
    if (log_->Contains(arg(1)))
      throw Failed{"expected no log line containing " + Quote(arg(1)) +
                   " but one was written: " + Quote(log_->FirstContaining(arg(1)))};
  } else if (cmd == "mark") {
    log_->Mark();
  } else if (cmd == "expect-pref") {
    const std::string& key = arg(1);
    const std::string& want = arg(2);
    std::optional<SettingsStore::Entry> entry;
    for (auto& e : rt().store().Entries())
      if (e.key == key) entry = e;
    if (!entry) throw Failed{"expected " + key + " = " + want + " but it is not set"};
    std::string held;
    bool same = false;
    long long i;
    double d;
    switch (entry->type) {
      case SettingsStore::Type::Int:
        held = "int " + std::to_string(entry->i);
        same = ParseWhole(want, i) && i == entry->i;
        break;
      case SettingsStore::Type::Float:
        held = "float " + Number(entry->f);
        same = ParseNumber(want, d) && Near(d, entry->f);
        break;
      case SettingsStore::Type::String:
        held = "string " + Quote(entry->s);
        same = want == entry->s;
        break;
    }
    if (!same) throw Failed{"expected " + key + " = " + want + " but it holds " + held};
  } else if (cmd == "set-pref") {
    SettingsStore& store = rt().store();
    if (arg(2) == "int")
      store.SetInt(arg(1), static_cast<int>(std::atoll(arg(3).c_str())));
    else if (arg(2) == "float")
      store.SetFloat(arg(1), static_cast<float>(num(3)));
    else
      store.SetString(arg(1), arg(3));
  } else if (cmd == "delete-pref") {
    rt().store().DeleteKey(arg(1));
  } else if (cmd == "expect-active") {
    bool want = arg(2) == "true";
    GameObject* o = findObject(arg(1), false);
    if (!o)
      throw Failed{"expected object " + Quote(arg(1)) + " to be " + (want ? "active" : "inactive") +
                   " but no object has that name"};
    bool active = o->activeInHierarchy();
    if (active != want)
      throw Failed{"expected object " + Quote(arg(1)) + " to be " + (want ? "active" : "inactive") +
                   " but it is " + (active ? "active" : "inactive")};
  } else if (cmd == "expect-text") {
    // Active objects first; a hidden one still holds its text.
    GameObject* found = nullptr;
    std::optional<std::string> shown;
    for (bool activeOnly : {true, false}) {
      for (GameObject* o : ObjectsInSearchOrder(rt())) {
        if (o->name != arg(1) || (activeOnly && !o->activeInHierarchy())) continue;
        if (!found) found = o;
        if ((shown = ShownText(*o))) {
          found = o;
          break;
        }
      }
      if (shown) break;
    }
    if (!found)
      throw Failed{"expected text " + Quote(arg(2)) + " on " + Quote(arg(1)) +
                   " but no object has that name"};
    if (!shown)
      throw Failed{"expected text " + Quote(arg(2)) + " on " + Quote(arg(1)) +
                   " but it has no Text, TextMesh or InputField"};
    if (*shown != arg(2))
      throw Failed{"expected text " + Quote(arg(2)) + " on " + Quote(arg(1)) + " but it shows " +
                   Quote(*shown)};
  } else if (cmd == "expect-scene") {
    if (!SceneMatches(rt().activeScene(), arg(1)))
      throw Failed{"expected scene " + Quote(arg(1)) + " but the active scene is " +
                   SceneLabel(rt().activeScene())};
  } else if (cmd == "expect-timescale") {
    if (!Near(rt().timeScale(), num(1)))
      throw Failed{"expected time scale " + arg(1) + " but it is " + Number(rt().timeScale())};
  } else if (cmd == "load-scene") {
    // As the game loads a scene: replaced at the end of the next frame played.
    if (IsIndex(arg(1)))
      rt().LoadScene(std::atoi(arg(1).c_str()));
    else
      rt().LoadScene(arg(1));
  } else if (cmd == "timescale") {
    rt().SetTimeScale(static_cast<float>(num(1)));
  } else if (cmd == "expect-field" || cmd == "set-field") {
    MemberPath p = *ParseMemberPath(arg(1), true);
    const TypeInfo& t = type(p.type);
    const FieldInfo* f = t.FindField(p.member);
    if (!f) throw Bad{p.type + " has no field " + Quote(p.member)};
    Component* c = FindFieldComponent(rt(), t);
    if (!c) throw Failed{"expected a " + p.type + " component but there is none"};
    const std::string& want = arg(2);
    if (cmd == "set-field") {
      std::string error = f->set(*c, want);
      if (!error.empty()) throw Bad{"set-field " + arg(1) + ": " + error};
      return;
    }
    FieldValue v = f->get(*c);
    std::string name = p.type + "." + p.member;
    if (p.index) {
      if (v.kind != FieldValue::Kind::List) throw Bad{name + " is not a list"};
      if (*p.index >= v.list.size())
        throw Failed{"expected " + arg(1) + " = " + want + " but " + name + " has " +
                     std::to_string(v.list.size()) + " elements"};
      FieldValue element = v.list[*p.index];
      v = std::move(element);
    } else if (v.kind == FieldValue::Kind::List) {
      throw Bad{name + " is a list: pick an element with " + name + "[i]"};
    }
    auto fail = [&](const std::string& actual) {
      throw Failed{"expected " + arg(1) + " = " + want + " but it is " + actual};
    };
    auto badValue = [&](const char* kind) {
      throw Bad{"expect-field " + arg(1) + ": " + Quote(want) + " is not " + kind};
    };
    long long i;
    double d;
    bool b;
    std::vector<double> parts;
    if (v.isRef || v.kind == FieldValue::Kind::Object) {
      if (!v.object) {
        if (want != "null") fail("null");
        return;
      }
      RefView view = ViewRef(*v.object);
      if (want == "null") fail(view.what);
      switch (view.kind) {
        case RefView::Kind::Active:
          if (want != "active" && want != "inactive") badValue("active or inactive");
          if ((want == "active") != view.flag) fail(view.flag ? "active" : "inactive");
          break;
        case RefView::Kind::Text:
          if (want != view.text) fail(Quote(view.text) + " (" + view.what + ")");
          break;
        case RefView::Kind::Number:
          if (!ParseNumber(want, d)) badValue("a number");
          if (!Near(d, view.number)) fail(Number(view.number) + " (" + view.what + ")");
          break;
        case RefView::Kind::Flag:
          if (!ParseFlag(want, b)) badValue("true or false");
          if (b != view.flag)
            fail(std::string(view.flag ? "true" : "false") + " (" + view.what + ")");
          break;
      }
      return;
    }
    switch (v.kind) {
      case FieldValue::Kind::Int:
        if (!ParseWhole(want, i)) badValue("a whole number");
        if (i != v.i) fail(DescribeValue(v));
        break;
      case FieldValue::Kind::Float:
        if (!ParseNumber(want, d)) badValue("a number");
        if (!Near(d, v.f)) fail(DescribeValue(v));
        break;
      case FieldValue::Kind::Bool:
        if (!ParseFlag(want, b)) badValue("true or false");
        if (b != v.b) fail(DescribeValue(v));
        break;
      case FieldValue::Kind::String:
        if (want != v.s) fail(DescribeValue(v));
        break;
      case FieldValue::Kind::Vector3:
        if (!ParseFloats(want, parts) || parts.size() != 3) badValue("x,y,z");
        if (!Near(parts[0], v.v.x) || !Near(parts[1], v.v.y) || !Near(parts[2], v.v.z))
          fail(DescribeValue(v));
        break;
      case FieldValue::Kind::Color:
        if (!ParseFloats(want, parts) || parts.size() < 3 || parts.size() > 4)
          badValue("r,g,b[,a]");
        if (parts.size() == 3) parts.push_back(1.0);
        if (!Near(parts[0], v.c.r) || !Near(parts[1], v.c.g) || !Near(parts[2], v.c.b) ||
            !Near(parts[3], v.c.a))
          fail(DescribeValue(v));
        break;
      default:
        throw Bad{name + " cannot be compared from a script"};
    }
  } else if (cmd == "expect-static") {
    RunStaticBase* s = RunStaticBase::Find(arg(1));
    std::string actual = s->ToString();
    const std::string& want = arg(2);
    double a, w;
    bool same = actual == want || (ParseNumber(actual, a) && ParseNumber(want, w) && Near(a, w));
    if (!same) throw Failed{"expected " + arg(1) + " = " + want + " but it is " + actual};
  } else if (cmd == "set-static") {
    std::string error;
    if (!RunStaticBase::Find(arg(1))->FromString(arg(2), &error))
      throw Bad{"set-static " + arg(1) + ": " + error};
  } else if (cmd == "network") {
    rt().SetReachability(*ParseReachability(arg(1)));
  } else if (cmd == "ads") {
    std::string error = host_.SetAdFill(arg(1), arg(2), arg(3) == "fill");
    if (!error.empty()) throw Bad{"ads: " + error};
  } else if (cmd == "ad-user") {
    AdNetworkSimulation* sim = host_.adSimulation();
    if (!sim) throw Bad{"ad-user: the ad networks are not simulated in this build"};
    sim->SetNextUserAction(*ParseSimUserAction(arg(1)));
  } else if (cmd == "background" || cmd == "foreground") {
    bool paused = cmd == "background";
    if (rt().paused() != paused) rt().SetPaused(paused);
  } else if (cmd == "advance-clock") {
    rt().AdvanceWallClock(num(1));
  } else if (cmd == "restart") {
    host_.Restart();
  } else if (cmd == "dump") {
    DumpScenes(rt(), out_);
  } else if (cmd == "screenshot") {
    const auto& shoot = host_.options().screenshot;
    if (!shoot) throw Failed{"screenshot needs the window: superhero play --script"};
    std::string error;
    if (!shoot(arg(1), error)) throw Failed{"screenshot " + arg(1) + ": " + error};
  } else if (cmd == "print") {
    std::string text;
    for (size_t i = 1; i < line.words.size(); ++i) {
      if (i > 1) text += ' ';
      text += line.words[i];
    }
    out_ << text << std::endl;
  }
}

bool LoadScript(const std::string& path, Script& script, std::ostream& err) {
  std::string shown = path == "-" ? "<stdin>" : path;
  std::ostringstream s;
  if (path == "-") {
    s << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << "superhero: cannot read the script " << path << std::endl;
      return false;
    }
    s << in.rdbuf();
  }
  if (auto issue = ParseScript(shown, s.str(), script)) {
    err << shown << ":" << issue->line << ": " << issue->message << std::endl;
    return false;
  }
  return true;
}

int RunScript(const Script& script, HostOptions options, std::ostream& out, std::ostream& err) {
  auto log = std::make_shared<ScriptLog>();
  options.logSinks.push_back(log);
  std::unique_ptr<GameHost> host;
  try {
    host = std::make_unique<GameHost>(std::move(options));
  } catch (const HostError& e) {
    err << "superhero: " << e.what() << std::endl;
    return kBadScript;
  }
  ScriptRunner runner(*host, log, out, err);
  return runner.Run(script);
}

}  // namespace runner
