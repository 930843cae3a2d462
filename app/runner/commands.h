#pragma once
// The runner's command table: one entry per script line, giving its arguments, its help, its
// static check and what it does. Checking, running and --help all come from the table.
#include <functional>
#include <span>
#include <string>

#include "app/runner/script.h"

namespace runner {

// A line that did not hold (exit 1) or could not be understood (exit 2).
struct LineFailed {
  std::string message;
};
struct LineBad {
  std::string message;
};

// What a command sees of the runner while its line is checked or played.
class LineContext {
 public:
  LineContext(ScriptRunner& runner, const ScriptLine& line) : r_(runner), line_(line) {}

  const ScriptLine& line() const { return line_; }
  const std::string& cmd() const { return line_.words[0]; }
  const std::string& arg(size_t i) const { return line_.words[i]; }
  size_t count() const { return line_.words.size() - 1; }  // arguments after the command

  GameHost& host() { return r_.host_; }
  Runtime& rt() { return r_.host_.runtime(); }
  ScriptLog& log() { return *r_.log_; }
  std::ostream& out() { return r_.out_; }

  // One frame, with the runner's per-frame work (held input, timeout, error watch).
  void Frame() { r_.Frame(); }
  // Plays frames until `done` holds or `timeout` seconds of unscaled time have passed.
  bool PlayUntil(const std::function<bool()>& done, double timeout);

  // Parsed arguments: these throw LineBad naming the argument when it does not parse.
  double Number(size_t i) const;
  double Number(size_t i, double min, double max) const;
  long long Whole(size_t i, long long min, long long max) const;
  bool Flag(size_t i) const;       // true|false
  double Timeout(size_t i) const;  // optional TIMEOUT at i (default 60 s)

  // The runner's state the lines keep.
  std::map<std::string, float>& heldAxes() { return r_.heldAxes_; }
  std::vector<HeldButton>& heldButtons() { return r_.heldButtons_; }
  size_t& urlMark() { return r_.urlMark_; }
  size_t& eventMark() { return r_.eventMark_; }
  size_t& revenueMark() { return r_.revenueMark_; }
  std::mt19937& monkeyRandom() { return r_.monkeyRandom_; }

 private:
  ScriptRunner& r_;
  const ScriptLine& line_;
};

struct CommandSpec {
  const char* name;
  int minArgs;
  int maxArgs;  // -1: any number
  const char* usage;
  const char* help;             // for --help; wrapped there
  void (*check)(LineContext&);  // before anything plays (may be null)
  void (*run)(LineContext&);
};

std::span<const CommandSpec> Commands();
const CommandSpec* FindCommand(const std::string& name);

// Lines kept in their own files, listed in the table.
namespace lines {
void CheckAxis(LineContext&);
void Axis(LineContext&);
void CheckPress(LineContext&);
void Press(LineContext&);
void Release(LineContext&);
void CheckJoystick(LineContext&);
void Joystick(LineContext&);
void CheckPlace(LineContext&);
void Place(LineContext&);
void CheckNear(LineContext&);
void ExpectNear(LineContext&);
void CheckCount(LineContext&);
void ExpectCount(LineContext&);
void CheckWaitActive(LineContext&);
void WaitActive(LineContext&);
void CheckWaitPref(LineContext&);
void WaitPref(LineContext&);
void CheckWaitField(LineContext&);
void WaitField(LineContext&);
void CheckWaitStatic(LineContext&);
void WaitStatic(LineContext&);
void ExpectUrl(LineContext&);
void CheckEvent(LineContext&);
void ExpectEvent(LineContext&);
void CheckRevenue(LineContext&);
void ExpectRevenue(LineContext&);
void CheckResolution(LineContext&);
void ExpectResolution(LineContext&);
void CheckPosition(LineContext&);
void ExpectPosition(LineContext&);
void CheckScale(LineContext&);
void ExpectScale(LineContext&);
void CheckAudio(LineContext&);
void ExpectAudio(LineContext&);
void CheckVolume(LineContext&);
void ExpectVolume(LineContext&);
void CheckSound(LineContext&);
void ExpectSound(LineContext&);
void CheckMonkey(LineContext&);
void Monkey(LineContext&);
void CheckAutoplay(LineContext&);
void Autoplay(LineContext&);
void CheckPilot(LineContext&);
// Writes what the window shows to `file`; fails without the window.
void Screenshot(LineContext& c, const std::string& file);
void Pilot(LineContext&);
// Before each frame: lets go of timed presses that are due and feeds held mouse axes again.
void BeforeFrame(Runtime& rt, std::vector<HeldButton>& held,
                 const std::map<std::string, float>& axes);
}  // namespace lines

// Shared helpers of the line files.
std::string Quote(const std::string& s);
std::string Number(double v);
bool ParseWholeText(const std::string& t, long long& out);
bool ParseNumberText(const std::string& t, double& out);
bool ParseFlagText(const std::string& t, bool& out);
// The first object of that name, active ones first (active scene, then persistent).
GameObject* FindObject(Runtime& rt, const std::string& name, bool activeOnly);
// The object the line's first argument names, as FindObject finds it; fails the line when no
// object has that name.
GameObject& ObjectFor(LineContext& c);
// The value held as the compare text of expect-field, and whether it equals `want`; throws
// LineBad when `want` cannot be compared with that kind of field.
bool FieldMatches(Runtime& rt, const std::string& path, const std::string& want,
                  std::string& actual);
// The field's value as text, for noticing a change (a missing component reads as such).
std::string FieldShown(Runtime& rt, const std::string& path);
// Whether the text is TYPE.FIELD or TYPE.FIELD[i].
bool IsFieldPath(const std::string& t);
// The stored value of `key` as expect-pref compares it, and whether it equals `want`.
bool PrefMatches(SettingsStore& store, const std::string& key, const std::string& want,
                 std::string& held);
// Places the object's physics body at rest where its transform now is.
void ResetBodyAtRest(GameObject& object);

}  // namespace runner
