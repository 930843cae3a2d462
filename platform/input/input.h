#pragma once
// Player input. The front end (window) or the runner feeds raw state at any time through
// InputService; at BeginFrame it is latched, so within one frame every read agrees and a
// button's down (up) edge is seen in exactly one frame. A press and release fed between two
// frames still give a down frame, then an up frame.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

enum class KeyCode {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, from the lower-left corner
  Vector2 deltaPosition;  // since the last frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

// A held/released signal fed as state changes and latched once per frame.
class LatchedButton {
 public:
  void Feed(bool down) { queue_.push_back(down); }
  void Latch();
  void Clear() { queue_.clear(), held_ = down_ = up_ = false; }
  bool held() const { return held_; }
  bool down() const { return down_; }
  bool up() const { return up_; }

 private:
  std::vector<bool> queue_;
  bool held_ = false, down_ = false, up_ = false;
};

// Latches input from the first frame on.
void InstallInput(Runtime& rt);

class InputService : public FrameService {
 public:
  InputService();
  void BeginFrame(Runtime& rt) override { Latch(rt.unscaledDeltaTime()); }

  // ---- Feeding (front end, runner) ----
  void SetButton(const std::string& name, bool down);
  void SetAxis(const std::string& name, float value);  // raw, -1..1 (mouse axes: any)
  void SetKey(KeyCode key, bool down);
  void SetMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
  void SetMousePosition(Vector2 pixels);       // from the lower-left corner
  void AddMouseDelta(Vector2 pixels);          // motion while the cursor is locked
  void AddScroll(float delta) { scrollPending_ += delta; }
  void TouchDown(int fingerId, Vector2 pixels);
  void TouchMove(int fingerId, Vector2 pixels);
  void TouchUp(int fingerId, bool canceled = false);
  // Lets go of everything (the window lost focus).
  void ReleaseAll();
  // An axis or button the game may ask for without being fed yet.
  void DeclareAxis(const std::string& name);
  void DeclareButton(const std::string& name);

  // ---- Reading (the latched frame) ----
  float GetAxis(const std::string& name);
  float GetAxisRaw(const std::string& name);
  bool GetButton(const std::string& name);
  bool GetButtonDown(const std::string& name);
  bool GetButtonUp(const std::string& name);
  // Quiet lookups for the touch kit's fallback: false / 0 when the name is unknown.
  const LatchedButton* FindButton(const std::string& name) const;
  bool HasAxis(const std::string& name) const { return axes_.count(name) != 0; }
  bool GetKey(KeyCode k) const { return keys_[Index(k)].held(); }
  bool GetKeyDown(KeyCode k) const { return keys_[Index(k)].down(); }
  bool GetKeyUp(KeyCode k) const { return keys_[Index(k)].up(); }
  bool anyKey() const;
  bool anyKeyDown() const;
  Vector3 mousePosition() const { return {mouse_.x, mouse_.y, 0}; }
  Vector2 mouseScrollDelta() const { return {0, scroll_}; }
  const std::vector<Touch>& touches() const { return touches_; }

  CursorLockMode lockState = CursorLockMode::None;
  bool cursorVisible = true;
  bool touchCursorLocked = false;  // the touch kit's own lock (TouchInput::SetCursorLocked)

  // ---- The touch kit's virtual controls ----
  struct VirtualAxis {
    float value = 0;
    int registrations = 0;
  };
  std::unordered_map<std::string, VirtualAxis> virtualAxes;
  std::unordered_map<std::string, LatchedButton> virtualButtons;
  // How many on-screen controls press each virtual button: two buttons of one name (the
  // tank's way in on foot and its way out in the tank) keep it while either is shown.
  std::unordered_map<std::string, int> virtualButtonRegistrations;

  // The BeginFrame latch.
  void Latch(float frameSeconds);

 private:
  struct Axis {
    float pending = 0, raw = 0, smooth = 0;
    bool digital = false;  // keyboard-driven: GetAxis eases toward the raw value
  };
  struct FingerEvent {
    enum Kind { Down, Move, Up, Cancel } kind;
    Vector2 position;
  };
  struct Finger {
    int id = 0;
    Vector2 position, lastPosition;
    bool active = false;
    TouchPhase phase = TouchPhase::Began;
    std::vector<FingerEvent> events;
  };
  static size_t Index(KeyCode k) {
    size_t i = static_cast<size_t>(k);
    return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
  }
  Axis* AxisOrError(const std::string& name);
  LatchedButton* ButtonOrError(const std::string& name);
  void LatchTouches(float frameSeconds);

  std::unordered_map<std::string, Axis> axes_;
  std::unordered_map<std::string, LatchedButton> buttons_;
  std::vector<std::string> reported_;  // unknown names already logged
  LatchedButton keys_[static_cast<size_t>(KeyCode::Count)];
  Vector2 mouse_, mousePending_, mouseDeltaPending_;
  bool mouseMoved_ = false;
  float scroll_ = 0, scrollPending_ = 0;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
};

// The engine's input, as game code reads it.
struct Input {
  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool anyKey();
  static bool anyKeyDown();
  static int touchCount();
  static Touch GetTouch(int index);  // a default Touch when out of range
  static const std::vector<Touch>& touches();
  static bool touchSupported() { return true; }
  static InputService& service();
};

struct Cursor {
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
  static bool visible();
  static void SetVisible(bool on);
};

// The touch-input kit: named virtual axes and buttons that on-screen controls drive. A name
// with no virtual control falls back to the engine's input, so keys work where there is no
// touch screen.
struct TouchInput {
  static void RegisterVirtualAxis(const std::string& name);
  static void UnRegisterVirtualAxis(const std::string& name);
  static void RegisterVirtualButton(const std::string& name);
  static void UnRegisterVirtualButton(const std::string& name);
  static bool AxisExists(const std::string& name);
  static bool ButtonExists(const std::string& name);

  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);

  // On-screen controls (and scripts) drive them.
  static void SetAxis(const std::string& name, float value);
  static void SetAxisPositive(const std::string& name) { SetAxis(name, 1); }
  static void SetAxisNegative(const std::string& name) { SetAxis(name, -1); }
  static void SetAxisZero(const std::string& name) { SetAxis(name, 0); }
  static void SetButtonDown(const std::string& name);  // seen from the next frame
  static void SetButtonUp(const std::string& name);

  // The kit's cursor lock: locks and hides the pointer (the engine's cursor follows).
  static void SetCursorLocked(bool locked);
  static bool cursorLocked();
};

// An on-screen stick: a pointer pressed on it and dragged sets its two virtual axes to the
// offset from its centre over movementRange (clamped to -1..1); letting go, or Release(),
// puts the stick back and the axes to zero.
class TouchJoystick : public Behaviour {
 public:
  enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  AxisOption axesToUse = AxisOption::Both;
  float movementRange = 100;  // pixels

  static void Bind(MethodTable<TouchJoystick>& m);
  void OnEnable() override;
  void OnDisable() override;

  void PointerDown(Vector2 pixels);
  void Drag(Vector2 pixels);
  void PointerUp() { Release(); }
  void Release();
  bool held() const { return held_; }
  Vector2 value() const { return value_; }

 private:
  void Write();
  Vector2 center_, value_;
  bool held_ = false, registered_ = false;
};

// An on-screen button that presses the virtual button of its name.
class TouchButton : public Behaviour {
 public:
  std::string buttonName = "Jump";

  static void Bind(MethodTable<TouchButton>& m);
  void OnEnable() override;
  void OnDisable() override;
  void PointerDown();
  void PointerUp();
  bool held() const { return held_; }

 private:
  bool held_ = false, registered_ = false;
  std::string registeredName_;  // what OnEnable registered, should the name change meanwhile
};
