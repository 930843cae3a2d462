/*
 * Collects raw device events as they arrive and turns them into one steady snapshot per frame. The
 * feeding calls store pending state, Latch moves it into the frame's state, and the getters read
 * that until the next Latch. The static facades forward to the InputService of the current
 * runtime. The touch kit lays virtual axes and buttons over the engine's own, and the on-screen
 * joystick and button components drive them. Virtual buttons go through Latch like real ones,
 * while a virtual axis value is readable as soon as it is set.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/engine/log.h"

namespace {
constexpr float kSensitivity = 3.0f;  // keyboard axes: units per second toward the key
constexpr float kGravity = 3.0f;      // and back to rest
constexpr float kMouseScale = 0.1f;   // "Mouse X" per pixel moved

// NaN or infinity becomes 0. A NaN added to the pending mouse motion would spoil the whole sum,
// and std::clamp would let it through.
float Clean(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

// Takes queued states in order and stops before a second edge. Starting released with down, up,
// down queued, three calls report a press, a release and a press, so a quick tap is not lost.
void LatchedButton::Latch() {
  down_ = up_ = false;
  size_t used = 0;
  for (; used < queue_.size(); ++used) {
    const bool e = queue_[used];
    // A repeat of the current state is used up without making an edge.
    if (e == held_) continue;
    // One edge each way per frame: a release after this frame's press waits for the next.
    if (e ? up_ || down_ : down_ || up_) break;
    held_ = e;
    (e ? down_ : up_) = true;
  }
  // What was not used stays at the front of the queue for the next frame.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(used));
}

// ---------------------------------------------------------------- service

InputService::InputService() {
  // Latch eases digital axes toward the key over time; the other axes take their value directly.
  for (const char* a : {"Horizontal", "Vertical"}) axes_[a].digital = true;
  // Indexing the map creates the entry, and that alone declares a name. Asking for an undeclared
  // one logs an error.
  for (const char* a : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) axes_[a];
  for (const char* b : {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"}) buttons_[b];
}

void InstallInput(Runtime& rt) { rt.Service<InputService>(); }

void InputService::DeclareAxis(const std::string& name) { axes_[name]; }
void InputService::DeclareButton(const std::string& name) { buttons_[name]; }

void InputService::SetButton(const std::string& name, bool down) { buttons_[name].Feed(down); }
// An ordinary axis keeps this value until it is set again. The mouse axes use it for one frame,
// added on top of the scaled motion.
void InputService::SetAxis(const std::string& name, float value) {
  axes_[name].pending = Clean(value);
}
void InputService::SetKey(KeyCode key, bool down) {
  if (key != KeyCode::None) keys_[Index(key)].Feed(down);
}
void InputService::SetMouseButton(int button, bool down) {
  // Mouse buttons 0 to 2 share the key table, at consecutive codes from Mouse0; other numbers are
  // ignored.
  if (button >= 0 && button <= 2)
    SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}
// Moves within a frame add up: x going from 10 to 14 to 11 leaves a pending delta of 4 - 3 = 1.
void InputService::SetMousePosition(Vector2 p) {
  p = {Clean(p.x), Clean(p.y)};
  // The first position known is where the mouse is, not a jump from the corner.
  if (mouseMoved_) mouseDeltaPending_ = mouseDeltaPending_ + (p - mousePending_);
  mousePending_ = p;
  mouseMoved_ = true;
}
// Adds to the same pending motion as SetMousePosition but leaves the pointer position alone.
void InputService::AddMouseDelta(Vector2 d) {
  mouseDeltaPending_ = mouseDeltaPending_ + Vector2{Clean(d.x), Clean(d.y)};
}

void InputService::TouchDown(int id, Vector2 p) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == id; });
  if (it == fingers_.end()) {
    fingers_.push_back(Finger{id, p, p, false, TouchPhase::Began, {}});
    // push_back may move the storage, so the iterator is taken afresh.
    it = fingers_.end() - 1;
  }
  it->events.push_back({FingerEvent::Down, p});
}
void InputService::TouchMove(int id, Vector2 p) {
  for (auto& f : fingers_)
    if (f.id == id) f.events.push_back({FingerEvent::Move, p});
}
void InputService::TouchUp(int id, bool canceled) {
  for (auto& f : fingers_)
    if (f.id == id) f.events.push_back({canceled ? FingerEvent::Cancel : FingerEvent::Up, {}});
}

// Releases are queued as events instead of wiping state, so Latch still reports up edges and
// active fingers end as Canceled. Digital axes glide back to 0.
void InputService::ReleaseAll() {
  for (auto& [n, b] : buttons_)
    if (b.held()) b.Feed(false);
  for (auto& k : keys_)
    if (k.held()) k.Feed(false);
  for (auto& [n, a] : axes_) a.pending = 0;
  for (auto& f : fingers_)
    if (f.active) f.events.push_back({FingerEvent::Cancel, {}});
}

// Meant to run once per frame, before game code reads input. A second call in the same frame would
// replace the edges and mouse motion before anyone saw them.
void InputService::Latch(float dt) {
  for (auto& [n, b] : buttons_) b.Latch();
  for (auto& k : keys_) k.Latch();
  for (auto& [n, b] : virtualButtons) b.Latch();

  const Vector2 delta = mouseDeltaPending_;
  mouseDeltaPending_ = {};
  mouse_ = mousePending_;
  scroll_ = scrollPending_;
  scrollPending_ = 0;
  for (auto& [name, a] : axes_) {
    if (name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel") {
      // Per-frame motion: what moved since the last frame, plus anything fed by name.
      float moved = name == "Mouse X" ? delta.x : name == "Mouse Y" ? delta.y : scroll_;
      // Motion is not clamped: 12 pixels to the right read as 1.2.
      a.raw = a.smooth = moved * kMouseScale + a.pending;
      // Motion belongs to one frame; left in place, a value fed once would repeat in every later
      // frame.
      a.pending = 0;
      continue;
    }
    a.raw = std::clamp(a.pending, -1.0f, 1.0f);
    if (!a.digital) {
      a.smooth = a.raw;
    } else if (a.raw == 0) {
      a.smooth = Mathf::MoveTowards(a.smooth, 0, kGravity * dt);
    } else {
      // With smooth at 0.8 and the opposite key pressed, the value drops to 0 first, then reaches
      // -0.06 after a 0.02 s frame. Without the snap it would have to travel back through 0.8
      // first.
      if (a.smooth != 0 && (a.smooth > 0) != (a.raw > 0)) a.smooth = 0;  // reversing snaps
      a.smooth = Mathf::MoveTowards(a.smooth, a.raw, kSensitivity * dt);
    }
  }
  LatchTouches(dt);
}

void InputService::LatchTouches(float dt) {
  // Fingers lifted last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) {
    // A lifted finger stays for one frame so that game code can see its Ended or Canceled phase.
    return !f.active && (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled);
  });
  touches_.clear();
  for (Finger& f : fingers_) {
    // Kept from before the events run, so the delta covers the whole frame however many moves were
    // queued.
    const Vector2 before = f.position;
    bool began = false, ended = false;
    size_t used = 0;
    for (; used < f.events.size(); ++used) {
      const FingerEvent& e = f.events[used];
      if (e.kind == FingerEvent::Down) {
        // A second Down for a finger already touching changes nothing.
        if (f.active) continue;
        if (ended) break;  // lifted and touched again: the new touch starts next frame
        f.active = began = true;
        f.position = f.lastPosition = e.position;
        f.phase = TouchPhase::Began;
      } else if (e.kind == FingerEvent::Move) {
        if (f.active) f.position = e.position;
      } else {
        if (!f.active) continue;
        // The unused Up stays queued, so the tap reads as Began now and Ended next frame.
        if (began) break;  // a tap shorter than a frame: it ends in the next one
        f.active = false;
        ended = true;
        f.phase = e.kind == FingerEvent::Cancel ? TouchPhase::Canceled : TouchPhase::Ended;
      }
    }
    f.events.erase(f.events.begin(), f.events.begin() + static_cast<long>(used));
    if (!began && !ended) {
      if (!f.active) continue;  // events for a finger that never went down
      // Compares the frame's start and end, so a finger that moves away and returns within one
      // frame counts as Stationary.
      f.phase = f.position != before ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = began ? Vector2{} : f.position - before;
    t.deltaTime = dt;
    t.phase = f.phase;
    touches_.push_back(t);
  }
  // Fingers that never became a touch (a stray move or up) are dropped.
  std::erase_if(fingers_, [](const Finger& f) {
    return !f.active && f.events.empty() && f.phase == TouchPhase::Began;
  });
}

InputService::Axis* InputService::AxisOrError(const std::string& name) {
  auto it = axes_.find(name);
  if (it != axes_.end()) return &it->second;
  // Game code often polls every frame, so each missing name is logged once. The prefix keeps axis
  // and button reports apart when they share a name.
  if (std::find(reported_.begin(), reported_.end(), "axis:" + name) == reported_.end()) {
    reported_.push_back("axis:" + name);
    Debug::LogError("Input Axis " + name + " is not setup.");
  }
  return nullptr;
}

LatchedButton* InputService::ButtonOrError(const std::string& name) {
  auto it = buttons_.find(name);
  if (it != buttons_.end()) return &it->second;
  if (std::find(reported_.begin(), reported_.end(), "button:" + name) == reported_.end()) {
    reported_.push_back("button:" + name);
    Debug::LogError("Input Button " + name + " is not setup.");
  }
  return nullptr;
}

// Looks up without logging, so GetAxis and the touch kit can probe for a name that may not exist.
const LatchedButton* InputService::FindButton(const std::string& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

// An axis wins when a name is both. A button read this way jumps between 0 and 1 with no
// smoothing.
float InputService::GetAxis(const std::string& name) {
  // A button reads as an axis too: 1 while held (as "Fire2" or "Jump" in the input table).
  if (!axes_.count(name))
    if (const LatchedButton* b = FindButton(name)) return b->held() ? 1.0f : 0.0f;
  Axis* a = AxisOrError(name);
  return a ? a->smooth : 0.0f;
}
float InputService::GetAxisRaw(const std::string& name) {
  if (!axes_.count(name))
    if (const LatchedButton* b = FindButton(name)) return b->held() ? 1.0f : 0.0f;
  Axis* a = AxisOrError(name);
  if (!a) return 0.0f;
  // A digital axis gives only its sign: with 0.4 fed to "Horizontal" this returns 1, while GetAxis
  // climbs to 0.4 and stays there.
  return a->digital ? (a->raw > 0 ? 1.0f : a->raw < 0 ? -1.0f : 0.0f) : a->raw;
}
bool InputService::GetButton(const std::string& name) {
  LatchedButton* b = ButtonOrError(name);
  return b && b->held();
}
bool InputService::GetButtonDown(const std::string& name) {
  LatchedButton* b = ButtonOrError(name);
  return b && b->down();
}
bool InputService::GetButtonUp(const std::string& name) {
  LatchedButton* b = ButtonOrError(name);
  return b && b->up();
}
// Mouse buttons count, as they live in the key table; touches and virtual buttons do not.
bool InputService::anyKey() const {
  for (const auto& k : keys_)
    if (k.held()) return true;
  for (const auto& [n, b] : buttons_)
    if (b.held()) return true;
  return false;
}
bool InputService::anyKeyDown() const {
  for (const auto& k : keys_)
    if (k.down()) return true;
  for (const auto& [n, b] : buttons_)
    if (b.down()) return true;
  return false;
}

// ---------------------------------------------------------------- facades

InputService& Input::service() { return CurrentRuntime().Service<InputService>(); }
float Input::GetAxis(const std::string& n) { return service().GetAxis(n); }
float Input::GetAxisRaw(const std::string& n) { return service().GetAxisRaw(n); }
bool Input::GetButton(const std::string& n) { return service().GetButton(n); }
bool Input::GetButtonDown(const std::string& n) { return service().GetButtonDown(n); }
bool Input::GetButtonUp(const std::string& n) { return service().GetButtonUp(n); }
bool Input::GetKey(KeyCode k) { return service().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return service().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return service().GetKeyUp(k); }
namespace {
// Other button numbers map to None, which SetKey refuses to feed.
KeyCode MouseKey(int b) {
  return b >= 0 && b <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b)
                          : KeyCode::None;
}
}  // namespace
bool Input::GetMouseButton(int b) { return service().GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return service().GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return service().GetKeyUp(MouseKey(b)); }
Vector3 Input::mousePosition() { return service().mousePosition(); }
Vector2 Input::mouseScrollDelta() { return service().mouseScrollDelta(); }
bool Input::anyKey() { return service().anyKey(); }
bool Input::anyKeyDown() { return service().anyKeyDown(); }
int Input::touchCount() { return static_cast<int>(service().touches().size()); }
// i is a place in this frame's list, not a finger id, and it can shift when another finger lifts.
// Out of range gives a default Touch.
Touch Input::GetTouch(int i) {
  const auto& t = service().touches();
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
// This is the service's own list, refilled by each Latch; copy what must outlast the frame.
const std::vector<Touch>& Input::touches() { return service().touches(); }

CursorLockMode Cursor::lockState() { return Input::service().lockState; }
// Locking hides the cursor, but unlocking does not bring it back; the caller must do that through
// SetVisible.
void Cursor::SetLockState(CursorLockMode mode) {
  auto& s = Input::service();
  s.lockState = mode;
  // A locked cursor is hidden, as on every platform the game runs on.
  if (mode == CursorLockMode::Locked) s.cursorVisible = false;
}
bool Cursor::visible() { return Input::service().cursorVisible; }
void TouchInput::SetCursorLocked(bool locked) {
  Input::service().touchCursorLocked = locked;
  // The pointer the player sees follows the kit's lock.
  Cursor::SetLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
  Cursor::SetVisible(!locked);
}
bool TouchInput::cursorLocked() { return Input::service().touchCursorLocked; }
void Cursor::SetVisible(bool on) { Input::service().cursorVisible = on; }

// ---------------------------------------------------------------- touch kit

void TouchInput::RegisterVirtualAxis(const std::string& n) {
  // Counted, so controls can share an axis and it lasts until the last of them unregisters.
  ++Input::service().virtualAxes[n].registrations;
}
void TouchInput::UnRegisterVirtualAxis(const std::string& n) {
  auto& axes = Input::service().virtualAxes;
  auto it = axes.find(n);
  if (it != axes.end() && --it->second.registrations <= 0) axes.erase(it);
}
void TouchInput::RegisterVirtualButton(const std::string& n) {
  InputService& in = Input::service();
  in.virtualButtons[n];
  ++in.virtualButtonRegistrations[n];
}
void TouchInput::UnRegisterVirtualButton(const std::string& n) {
  InputService& in = Input::service();
  auto it = in.virtualButtonRegistrations.find(n);
  // Other controls still use this button. A name with no count, such as one created by
  // SetButtonDown, falls through and is erased.
  if (it != in.virtualButtonRegistrations.end() && --it->second > 0) return;
  if (it != in.virtualButtonRegistrations.end()) in.virtualButtonRegistrations.erase(it);
  in.virtualButtons.erase(n);
}
bool TouchInput::AxisExists(const std::string& n) {
  return Input::service().virtualAxes.count(n) != 0;
}
bool TouchInput::ButtonExists(const std::string& n) {
  return Input::service().virtualButtons.count(n) != 0;
}

namespace {
// The virtual value when a control holds it off zero, else the engine's (quietly).
float AxisValue(const std::string& n, bool raw) {
  auto& s = Input::service();
  auto it = s.virtualAxes.find(n);
  float v = it != s.virtualAxes.end() ? it->second.value : 0.0f;
  if (v != 0) return v;
  // A virtual button reads as an axis too, as the engine's buttons do.
  auto b = s.virtualButtons.find(n);
  if (b != s.virtualButtons.end() && b->second.held()) return 1.0f;
  // Checked first because the service's getters log an error for unknown names; here an unknown
  // name quietly reads 0.
  if (!s.HasAxis(n) && !s.FindButton(n)) return v;
  return raw ? s.GetAxisRaw(n) : s.GetAxis(n);
}
// The two sources are asked separately, not merged: releasing the key reports an up even while the
// on-screen button is still held.
template <class F>
bool ButtonValue(const std::string& n, F pick) {
  auto& s = Input::service();
  auto it = s.virtualButtons.find(n);
  if (it != s.virtualButtons.end() && pick(it->second)) return true;
  const LatchedButton* b = s.FindButton(n);
  return b && pick(*b);
}
}  // namespace

float TouchInput::GetAxis(const std::string& n) { return AxisValue(n, false); }
float TouchInput::GetAxisRaw(const std::string& n) { return AxisValue(n, true); }
bool TouchInput::GetButton(const std::string& n) {
  return ButtonValue(n, [](const LatchedButton& b) { return b.held(); });
}
bool TouchInput::GetButtonDown(const std::string& n) {
  return ButtonValue(n, [](const LatchedButton& b) { return b.down(); });
}
bool TouchInput::GetButtonUp(const std::string& n) {
  return ButtonValue(n, [](const LatchedButton& b) { return b.up(); });
}
void TouchInput::SetAxis(const std::string& n, float v) {
  // Setting a name nobody registered registers it, so scripts can drive any axis.
  auto& axis = Input::service().virtualAxes[n];
  // Clean runs first because clamp passes NaN through. The value, such as 1 for an input of 1.7,
  // holds until the next call.
  axis.value = std::clamp(Clean(v), -1.0f, 1.0f);
}
void TouchInput::SetButtonDown(const std::string& n) {
  // Queued like a key press, so game code sees it after the next Latch. An unregistered name is
  // created here.
  Input::service().virtualButtons[n].Feed(true);
}
void TouchInput::SetButtonUp(const std::string& n) {
  Input::service().virtualButtons[n].Feed(false);
}

// ---------------------------------------------------------------- on-screen controls

void TouchJoystick::Bind(MethodTable<TouchJoystick>& m) {
  m.Add("Release", &TouchJoystick::Release);
  m.Field("horizontalAxisName", &TouchJoystick::horizontalAxisName);
  m.Field("verticalAxisName", &TouchJoystick::verticalAxisName);
  // An enum field, so scripts set it by its integer value.
  m.Field("axesToUse", &TouchJoystick::axesToUse);
  m.Field("movementRange", &TouchJoystick::movementRange);
}

void TouchJoystick::OnEnable() {
  // A second enable must not count the axes twice, as OnDisable gives back one registration.
  if (registered_) return;
  registered_ = true;
  if (axesToUse != AxisOption::OnlyVertical) TouchInput::RegisterVirtualAxis(horizontalAxisName);
  if (axesToUse != AxisOption::OnlyHorizontal) TouchInput::RegisterVirtualAxis(verticalAxisName);
}

void TouchJoystick::OnDisable() {
  // Must come before unregistering: Release may write the axes, and SetAxis would create an erased
  // axis again.
  Release();
  if (!registered_) return;
  registered_ = false;
  if (axesToUse != AxisOption::OnlyVertical) TouchInput::UnRegisterVirtualAxis(horizontalAxisName);
  if (axesToUse != AxisOption::OnlyHorizontal) TouchInput::UnRegisterVirtualAxis(verticalAxisName);
}

void TouchJoystick::PointerDown(Vector2 p) {
  if (!isActiveAndEnabled()) return;
  held_ = true;
  // The stick is centred where the finger lands, so a press alone reads as 0.
  center_ = p;
  value_ = {};
  Write();
}

void TouchJoystick::Drag(Vector2 p) {
  if (!held_) return;
  // A zero or negative range would divide by zero or flip the stick, so it counts as 1.
  const float range = movementRange > 0 ? movementRange : 1.0f;
  Vector2 d = (p - center_) * (1.0f / range);
  // The unused direction is cleared before the length limit. A horizontal stick dragged to (1.2,
  // 1.6) then gives 1; limiting first would give 0.6.
  if (axesToUse == AxisOption::OnlyVertical) d.x = 0;
  if (axesToUse == AxisOption::OnlyHorizontal) d.y = 0;
  // The knob stays inside its ring.
  if (float m = d.magnitude(); m > 1) d = d * (1.0f / m);
  value_ = d;
  Write();
}

void TouchJoystick::Release() {
  const bool wasHeld = held_ || value_ != Vector2{};
  held_ = false;
  value_ = {};
  // An idle joystick writes nothing, so disabling it does not zero an axis that something else is
  // driving.
  if (wasHeld) Write();
}

void TouchJoystick::Write() {
  if (axesToUse != AxisOption::OnlyVertical) TouchInput::SetAxis(horizontalAxisName, value_.x);
  if (axesToUse != AxisOption::OnlyHorizontal) TouchInput::SetAxis(verticalAxisName, value_.y);
}

void TouchButton::Bind(MethodTable<TouchButton>& m) {
  m.Add("PointerDown", &TouchButton::PointerDown);
  m.Add("PointerUp", &TouchButton::PointerUp);
  m.Field("buttonName", &TouchButton::buttonName);
}

void TouchButton::OnEnable() {
  if (!registered_) {
    // Remembered so that OnDisable unregisters this same name even if buttonName has changed
    // since.
    registeredName_ = buttonName;
    TouchInput::RegisterVirtualButton(registeredName_);
  }
  registered_ = true;
}

void TouchButton::OnDisable() {
  // Released while the button is still registered; afterwards SetButtonUp would create the erased
  // entry again.
  PointerUp();
  if (registered_) TouchInput::UnRegisterVirtualButton(registeredName_);
  registered_ = false;
}

void TouchButton::PointerDown() {
  if (held_ || !isActiveAndEnabled()) return;
  held_ = true;
  TouchInput::SetButtonDown(buttonName);
}

void TouchButton::PointerUp() {
  // An up without a press of its own is ignored, so it cannot release a virtual button held by
  // another control.
  if (!held_) return;
  held_ = false;
  TouchInput::SetButtonUp(buttonName);
}
