// The lines that drive gameplay: input held by the script, placing objects, and waiting for
// what the game should reach.
#include <cfloat>
#include <climits>
#include <cmath>

#include "app/runner/commands.h"
#include "app/runner/scene_probe.h"
#include "platform/engine/glob.h"
#include "platform/input/input.h"

namespace runner::lines {
namespace {

// The longest hold a press line may ask for: one day.
constexpr double kMaxSeconds = 86400;

// These axes carry motion, not a position, so Axis keeps them in heldAxes and BeforeFrame sets
// them again.
bool IsMouseAxis(const std::string& name) {
  return name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel";
}

std::string Position(Vector3 p) { return Number(p.x) + "," + Number(p.y) + "," + Number(p.z); }

// Both ends are inclusive, and the walk also stops at the last argument given, so an optional tail
// is checked only when it is there. CheckPlace asks for 2 to 5: a line with four arguments has 2,
// 3 and 4 checked, one with five has its angle checked too. The bounds keep the later casts to
// float inside the finite float range.
void CheckFloats(LineContext& c, size_t from, size_t to) {
  for (size_t i = from; i <= to && i <= c.count(); ++i) c.Number(i, -FLT_MAX, FLT_MAX);
}

// Which kind of button a name is, from what exists right now.
enum class ButtonKind { None, Virtual, Engine };
ButtonKind KindOf(Runtime& rt, const std::string& name) {
  // The engine's button first: the touch kit falls back to it, so both kinds of readers see
  // it; a name only the touch kit knows is its virtual button.
  if (rt.Service<InputService>().FindButton(name)) return ButtonKind::Engine;
  if (TouchInput::ButtonExists(name)) return ButtonKind::Virtual;
  return ButtonKind::None;
}

// Goes by the kind stored in the entry and does not look the name up again, so a release reaches
// the same side that took the press, even if the set of existing buttons has changed in between.
void SetHeld(Runtime& rt, const HeldButton& b, bool down) {
  if (b.virtualButton) {
    down ? TouchInput::SetButtonDown(b.name) : TouchInput::SetButtonUp(b.name);
  } else {
    rt.Service<InputService>().SetButton(b.name, down);
  }
}

}  // namespace

// ---- axis

void CheckAxis(LineContext& c) { c.Number(2, -1, 1); }

// An engine axis wins over a touch-kit axis of the same name, and only one of them is set. Whether
// the name exists is decided when the line runs, because axes can come and go with the game's
// state.
void Axis(LineContext& c) {
  const std::string& name = c.arg(1);
  float v = static_cast<float>(c.Number(2));
  InputService& input = c.rt().Service<InputService>();
  if (input.HasAxis(name)) {
    input.SetAxis(name, v);
    // Mouse axes are motion per frame: the runner feeds them again before every frame.
    if (IsMouseAxis(name)) {
      // The zero has already been set above; erasing the entry stops the refeeding. After 0.5 on
      // Mouse X each frame gets 0.5 again until a line sets it to 0.
      if (v == 0)
        c.heldAxes().erase(name);
      else
        c.heldAxes()[name] = v;
    }
  } else if (TouchInput::AxisExists(name)) {
    TouchInput::SetAxis(name, v);
  } else {
    throw LineFailed{"expected an engine axis or a touch-kit virtual axis named " + Quote(name) +
                     " but there is none"};
  }
}

// ---- press, release

void CheckPress(LineContext& c) {
  if (c.count() == 2) c.Number(2, 0, kMaxSeconds);
}

// Holds a button until a release line or, with a second argument, for that many seconds. Returns
// at once: the timed release is done later by BeforeFrame.
void Press(LineContext& c) {
  const std::string& name = c.arg(1);
  ButtonKind kind = KindOf(c.rt(), name);
  if (kind == ButtonKind::None)
    throw LineFailed{"expected an engine button or a touch-kit virtual button named " +
                     Quote(name) + " but there is none"};
  // An absolute moment on the unscaled clock: pressed at 12.0 for 0.5 gives 12.5. The value -1
  // means no timed release, which BeforeFrame recognises by its sign.
  double releaseAt = c.count() == 2 ? c.rt().unscaledTime() + c.Number(2) : -1;
  auto& held = c.heldButtons();
  for (auto& b : held) {
    if (b.name != name) continue;
    b.releaseAt = releaseAt;  // already down: only when it is let go changes
    return;
  }
  // The loop above has returned for a name already held, so the list has at most one entry per
  // name. Release relies on that when it stops at its first match.
  HeldButton b{name, kind == ButtonKind::Virtual, releaseAt};
  SetHeld(c.rt(), b, true);
  held.push_back(b);
}

// Looks among the script's own held buttons first, since their entry knows which side was pressed.
// Erasing the entry also cancels a timed release that is still pending.
void Release(LineContext& c) {
  const std::string& name = c.arg(1);
  auto& held = c.heldButtons();
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->name != name) continue;
    SetHeld(c.rt(), *it, false);
    held.erase(it);
    return;
  }
  ButtonKind kind = KindOf(c.rt(), name);
  if (kind == ButtonKind::None)
    throw LineFailed{"expected an engine button or a touch-kit virtual button named " +
                     Quote(name) + " but there is none"};
  // Not pressed by the script: letting go is still what the player would do.
  SetHeld(c.rt(), {name, kind == ButtonKind::Virtual, -1}, false);
}

// Lets go of the buttons whose time has come, then sets the held mouse axes again. Entries with a
// negative releaseAt stay until a release line removes them.
void BeforeFrame(Runtime& rt, std::vector<HeldButton>& held,
                 const std::map<std::string, float>& axes) {
  double now = rt.unscaledTime();
  for (auto it = held.begin(); it != held.end();) {
    // The small allowance absorbs rounding in a clock summed from frame steps: ten steps of 0.1
    // add up to 0.9999999999999999, which must still count as 1.0 or the button would stay down
    // one frame too long.
    if (it->releaseAt >= 0 && now + 1e-9 >= it->releaseAt) {
      SetHeld(rt, *it, false);
      it = held.erase(it);
    } else {
      ++it;
    }
  }
  if (axes.empty()) return;
  InputService& input = rt.Service<InputService>();
  for (const auto& [name, v] : axes) input.SetAxis(name, v);
}

// ---- joystick

void CheckJoystick(LineContext& c) {
  // Two arguments can only be the release form; otherwise X and Y are both read as fractions of
  // the stick's range.
  if (c.count() == 2) {
    if (c.arg(2) != "release")
      throw LineBad{"joystick: " + Quote(c.arg(2)) + " is not release; usage: joystick NAME X Y"};
    return;
  }
  c.Number(2, -1, 1);
  c.Number(3, -1, 1);
}

void Joystick(LineContext& c) {
  GameObject* o = FindObject(c.rt(), c.arg(1), true);
  TouchJoystick* stick = o ? o->GetComponent<TouchJoystick>() : nullptr;
  if (!stick) {
    throw LineFailed{"expected an active object " + Quote(c.arg(1)) + " with a TouchJoystick but " +
                     (o ? "it has none" : "no active object has that name")};
  }
  // Handled before the enabled test, so a stick that has been disabled can still be let go.
  if (c.count() == 2) {
    stick->Release();
    return;
  }
  if (!stick->isActiveAndEnabled())
    throw LineFailed{"expected the TouchJoystick on " + Quote(c.arg(1)) +
                     " to be enabled but it is disabled"};
  // A finger down on the centre and dragged: the offset over the stick's range is the value.
  float range = stick->movementRange > 0 ? stick->movementRange : 1.0f;
  // A range of zero or less is taken as 1, or every drag would have no length. With a range of 50,
  // X 0.5 and Y -1 drag the finger to (25, -50).
  float x = static_cast<float>(c.Number(2)), y = static_cast<float>(c.Number(3));
  // Ends any earlier touch so that the new one starts from the centre. No release follows the
  // drag: the stick stays deflected until the next joystick line for it.
  stick->Release();
  stick->PointerDown({0, 0});
  stick->Drag({x * range, y * range});
}

// ---- place, expect-near, expect-count

namespace {
// X Y Z from the line's arguments `first` to `first` + 2.
Vector3 PointAt(LineContext& c, size_t first) {
  return {static_cast<float>(c.Number(first)), static_cast<float>(c.Number(first + 1)),
          static_cast<float>(c.Number(first + 2))};
}
}  // namespace

void CheckPlace(LineContext& c) { CheckFloats(c, 2, 5); }

// With four arguments the object keeps its rotation. A fifth replaces the whole rotation with a
// turn about the Y axis, so any tilt is lost.
void Place(LineContext& c) {
  GameObject& o = ObjectFor(c);
  Vector3 p = PointAt(c, 2);
  if (c.count() == 5)
    o.transform().SetPositionAndRotation(p,
                                         Quaternion::Euler(0, static_cast<float>(c.Number(5)), 0));
  else
    o.transform().SetPosition(p);
  // Comes last, when the transform already has its new position.
  ResetBodyAtRest(o);
}

void CheckNear(LineContext& c) {
  CheckFloats(c, 2, 4);
  c.Number(5, 0, FLT_MAX);
}

void ExpectNear(LineContext& c) {
  GameObject& o = ObjectFor(c);
  Vector3 want = PointAt(c, 2);
  Vector3 at = o.transform().position();
  double d = Vector3::Distance(at, want), r = c.Number(5);
  // Written as a negated "within" so that a NaN distance fails the line; d > r would be false for
  // NaN and let it pass. A distance equal to the radius is accepted.
  if (!(d <= r))
    throw LineFailed{"expected " + Quote(c.arg(1)) + " within " + c.arg(5) + " of " +
                     Position(want) + " but it is at " + Position(at) + " (" + Number(d) +
                     " away)"};
}

// MIN equal to MAX asks for an exact count, and 0 0 asks that nothing matches.
void CheckCount(LineContext& c) {
  long long lo = c.Whole(2, 0, LLONG_MAX), hi = c.Whole(3, 0, LLONG_MAX);
  if (lo > hi) throw LineBad{"expect-count: MIN " + c.arg(2) + " is above MAX " + c.arg(3)};
}

void ExpectCount(LineContext& c) {
  long long lo = c.Whole(2, 0, LLONG_MAX), hi = c.Whole(3, 0, LLONG_MAX);
  long long n = 0;
  // Covers persistent objects as well as those of the scene, and skips an object whose parent is
  // inactive.
  for (GameObject* o : ObjectsInSearchOrder(c.rt()))
    if (o->activeInHierarchy() && GlobMatch(c.arg(1), o->name)) ++n;
  if (n < lo || n > hi)
    throw LineFailed{"expected " + c.arg(2) + " to " + c.arg(3) + " active objects matching " +
                     Quote(c.arg(1)) + " but there are " + std::to_string(n)};
}

// ---- waits: play until an expectation holds

namespace {
// Plays on until `holds` returns true or the timeout passes. Each attempt leaves its finding in
// `last`, either directly or through the LineFailed it throws, so the failure message tells what
// the final look saw.
template <class F>
void WaitFor(LineContext& c, size_t timeoutArg, const std::string& what, F&& holds) {
  double timeout = c.Timeout(timeoutArg);
  std::string last;
  bool ok = c.PlayUntil(
      [&] {
        try {
          return holds(last);
        } catch (const LineFailed& f) {
          last = f.message;  // not there yet (say, no such component): keep playing
          return false;
        }
      },
      timeout);
  if (!ok) throw LineFailed{"expected " + what + " within " + Number(timeout) + " s but " + last};
}
}  // namespace

void CheckWaitActive(LineContext& c) {
  c.Flag(2);
  c.Timeout(3);
}

void WaitActive(LineContext& c) {
  bool want = c.Flag(2);
  WaitFor(c, 3, "object " + Quote(c.arg(1)) + " to be " + (want ? "active" : "inactive"),
          [&](std::string& last) {
            // The search includes inactive objects, so that the message can tell an inactive
            // object from a missing one. Both count as inactive: waiting for inactive also
            // succeeds once the object is gone.
            GameObject* o = FindObject(c.rt(), c.arg(1), false);
            bool active = o && o->activeInHierarchy();
            last = !o ? "no object has that name" : active ? "it is active" : "it is inactive";
            return active == want;
          });
}

void CheckWaitPref(LineContext& c) { c.Timeout(3); }

void WaitPref(LineContext& c) {
  WaitFor(c, 3, c.arg(1) + " = " + c.arg(2),
          [&](std::string& last) { return PrefMatches(c.rt().store(), c.arg(1), c.arg(2), last); });
}

void CheckWaitField(LineContext& c) {
  const std::string& path = c.arg(1);
  size_t dot = path.find('.');
  // Tests only the shape, at the first dot: "Player.hp" passes, ".hp" and "Player." do not.
  // Whether such a component exists is left to each attempt of the wait.
  if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
    throw LineBad{"wait-field: " + Quote(path) + " is not TYPE.FIELD or TYPE.FIELD[i]"};
  c.Timeout(3);
}

void WaitField(LineContext& c) {
  WaitFor(c, 3, c.arg(1) + " = " + c.arg(2),
          [&](std::string& last) { return FieldMatches(c.rt(), c.arg(1), c.arg(2), last); });
}

// WaitStatic dereferences the result of this same lookup without a null test, so the check has to
// run before it.
void CheckWaitStatic(LineContext& c) {
  if (!RunStaticBase::Find(c.arg(1)))
    throw LineBad{"wait-static: unknown static " + Quote(c.arg(1))};
  c.Timeout(3);
}

void WaitStatic(LineContext& c) {
  WaitFor(c, 3, c.arg(1) + " = " + c.arg(2), [&](std::string& last) {
    std::string actual = RunStaticBase::Find(c.arg(1))->ToString();
    last = "it is " + actual;
    double a, w;
    // Equal text is enough; otherwise both sides must read as numbers no more than 1e-4 apart, so
    // 2.00005 satisfies a wait for 2. The && chain reads a and w only after both have been parsed.
    return actual == c.arg(2) ||
           (ParseNumberText(actual, a) && ParseNumberText(c.arg(2), w) && std::fabs(a - w) <= 1e-4);
  });
}

}  // namespace runner::lines
