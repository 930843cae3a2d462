/*
 * Translates SDL key, mouse and finger events into calls on the attached runtime's InputService;
 * before Attach the event handlers do nothing. Between events it remembers which direction keys,
 * mouse touch and virtual buttons are held, so that a release can be matched to its press and
 * ReleaseAll can let go of them. Positions pass through ToScreen, which needs the current window
 * size. BeforeFrame works the other way, applying the cursor lock the game asks for, and that in
 * turn decides how OnMouseMotion reads the mouse.
 */
#include "app/window/input_bridge.h"

#include <algorithm>

namespace window {
namespace {

KeyCode MapKey(SDL_Keycode k) {
  // The three range mappings rely on KeyCode's letters, digits and function keys being
  // consecutive, as SDL's are: SDLK_c becomes A + 2.
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

// The engine's buttons on the keyboard.
const char* ButtonFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE:
      return "Jump";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "Fire3";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "Fire1";
    case SDLK_LALT:
      return "Fire2";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Submit";
    case SDLK_ESCAPE:
      return "Cancel";
    default:
      // Null means the key drives no button; OnKey tests for it.
      return nullptr;
  }
}

bool IsEngineButton(const std::string& name) {
  // These are the six names ButtonFor returns. A name added there belongs here too, or a number
  // key could press it as well.
  for (const char* b : {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"})
    if (name == b) return true;
  return false;
}

}  // namespace

void InputBridge::Attach(Runtime& rt) {
  rt_ = &rt;
  // The held state came from input to the previous runtime, so it starts empty. relative_ is kept:
  // it mirrors SDL's mouse mode, which a new runtime does not change.
  left_ = right_ = up_ = down_ = touching_ = false;
  heldVirtual_.clear();
}

InputService* InputBridge::service() { return rt_ ? &rt_->Service<InputService>() : nullptr; }

// Scales window points to the game's screen and flips y, which SDL counts from the top. With a
// 1280 x 720 window and a 1920 x 1080 screen both factors are 1.5, so (640, 180) becomes (960,
// 810). Without a runtime or a screen size the window's own size stands in, and a window size of
// zero gives a factor of 1 instead of a division by zero.
Vector2 InputBridge::ToScreen(float x, float y) const {
  float sw = rt_ && rt_->screenWidth() > 0 ? static_cast<float>(rt_->screenWidth()) : width_;
  float sh = rt_ && rt_->screenHeight() > 0 ? static_cast<float>(rt_->screenHeight()) : height_;
  float fx = width_ > 0 ? sw / width_ : 1, fy = height_ > 0 ? sh / height_ : 1;
  return {x * fx, (static_cast<float>(height_) - y) * fy};
}

std::vector<std::string> InputBridge::NumberedVirtualButtons(const InputService& input) {
  std::vector<std::string> names;
  for (const auto& [name, button] : input.virtualButtons)
    if (!IsEngineButton(name)) names.push_back(name);
  // Sorting before the cut to nine ties the key numbers to the names. OnKey and Help both use this
  // list, so the help shows the keys that really work.
  std::sort(names.begin(), names.end());
  if (names.size() > 9) names.resize(9);
  return names;
}

void InputBridge::FeedAxes() {
  InputService* in = service();
  if (!in) return;
  // Opposite keys cancel: right alone gives 1, left alone -1, both together 0.
  in->SetAxis("Horizontal", static_cast<float>(right_) - static_cast<float>(left_));
  in->SetAxis("Vertical", static_cast<float>(up_) - static_cast<float>(down_));
}

void InputBridge::OnKey(const SDL_KeyboardEvent& e) {
  InputService* in = service();
  // Key repeats are dropped, so holding a key counts as one press.
  if (!in || e.repeat) return;
  bool down = e.type == SDL_KEYDOWN;
  SDL_Keycode k = e.keysym.sym;
  in->SetKey(MapKey(k), down);
  if (const char* b = ButtonFor(k)) in->SetButton(b, down);
  switch (k) {
    case SDLK_a:
    case SDLK_LEFT:
      left_ = down;
      FeedAxes();
      break;
    case SDLK_d:
    case SDLK_RIGHT:
      right_ = down;
      FeedAxes();
      break;
    case SDLK_w:
    case SDLK_UP:
      up_ = down;
      FeedAxes();
      break;
    case SDLK_s:
    case SDLK_DOWN:
      down_ = down;
      FeedAxes();
      break;
    default:
      break;
  }
  // Key 1 is names[0]. A release is passed on only for a name recorded as held, so a key that
  // comes up after ReleaseAll does not release its button twice.
  if (k >= SDLK_1 && k <= SDLK_9) {
    std::vector<std::string> names = NumberedVirtualButtons(*in);
    size_t i = static_cast<size_t>(k - SDLK_1);
    if (down && i < names.size()) {
      TouchInput::SetButtonDown(names[i]);
      heldVirtual_.push_back(names[i]);
    } else if (!down && i < names.size()) {
      auto it = std::find(heldVirtual_.begin(), heldVirtual_.end(), names[i]);
      if (it != heldVirtual_.end()) {
        heldVirtual_.erase(it);
        TouchInput::SetButtonUp(names[i]);
      }
    }
  }
}

void InputBridge::OnMouseButton(const SDL_MouseButtonEvent& e, bool onGame) {
  InputService* in = service();
  if (!in) return;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  int button = e.button == SDL_BUTTON_LEFT     ? 0
               : e.button == SDL_BUTTON_RIGHT  ? 1
               : e.button == SDL_BUTTON_MIDDLE ? 2
                                               : -1;
  // Further buttons, such as the side ones, have no number here and are ignored.
  if (button < 0) return;
  in->SetMouseButton(button, down);
  Vector2 p = ToScreen(static_cast<float>(e.x), static_cast<float>(e.y));
  // A touch starts only from a press off the UI but ends wherever the button comes up. touching_
  // links the two, so a release whose press was on the UI ends no touch.
  if (button == 0) {
    if (down && onGame) {
      in->TouchDown(0, p);
      in->SetButton("Fire1", true);
      touching_ = true;
    } else if (!down && touching_) {
      // Moved first, so the touch ends where the button came up.
      in->TouchMove(0, p);
      in->TouchUp(0);
      in->SetButton("Fire1", false);
      touching_ = false;
    }
  } else if (button == 1) {
    in->SetButton("Fire2", down);
  }
}

void InputBridge::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  InputService* in = service();
  if (!in) return;
  // The motion is passed on unscaled, with y negated because SDL's y grows downwards. The mouse
  // position stays where it was.
  if (relative_) {
    // Locked cursor: only the motion counts.
    in->AddMouseDelta({static_cast<float>(e.xrel), -static_cast<float>(e.yrel)});
    return;
  }
  Vector2 p = ToScreen(static_cast<float>(e.x), static_cast<float>(e.y));
  in->SetMousePosition(p);
  if (touching_) in->TouchMove(0, p);
}

void InputBridge::OnFingerDown(int finger, float x, float y) {
  InputService* in = service();
  if (!in) return;
  Vector2 p = ToScreen(x, y);
  in->TouchDown(finger, p);
  if (finger == 0) {
    // The position goes in before the button, so the press is not paired with the cursor's old
    // place.
    in->SetMousePosition(p);
    in->SetMouseButton(0, true);
    in->SetButton("Fire1", true);
  }
}

void InputBridge::OnFingerMove(int finger, float x, float y) {
  InputService* in = service();
  if (!in) return;
  Vector2 p = ToScreen(x, y);
  in->TouchMove(finger, p);
  if (finger == 0) in->SetMousePosition(p);
}

void InputBridge::OnFingerUp(int finger, float x, float y) {
  InputService* in = service();
  if (!in) return;
  in->TouchMove(finger, ToScreen(x, y));
  in->TouchUp(finger);
  if (finger == 0) {
    in->SetMouseButton(0, false);
    in->SetButton("Fire1", false);
  }
}

void InputBridge::OnWheel(float dy) {
  if (InputService* in = service()) in->AddScroll(dy);
}

void InputBridge::ReleaseAll() {
  InputService* in = service();
  if (!in) return;
  in->ReleaseAll();
  // Virtual buttons were pressed through TouchInput, so they are let go there, by the names
  // recorded at the press.
  for (const std::string& n : heldVirtual_) TouchInput::SetButtonUp(n);
  heldVirtual_.clear();
  // With a stale flag the next key would give a wrong axis: right_ left true would turn a press of
  // left into 0 instead of -1.
  left_ = right_ = up_ = down_ = touching_ = false;
}

void InputBridge::BeforeFrame() {
  InputService* in = service();
  if (!in) return;
  bool lock = in->lockState == CursorLockMode::Locked;
  // SDL is called only when the wanted mode differs from the one last applied.
  if (lock != relative_) {
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    relative_ = lock;
  }
  // A locked cursor is hidden whatever cursorVisible says.
  SDL_ShowCursor(in->cursorVisible && !lock ? SDL_ENABLE : SDL_DISABLE);
}

std::vector<KeyHelp> InputBridge::Help(Runtime& rt) const {
  std::vector<KeyHelp> help = {
      {"Mouse", "\"Mouse X\" / \"Mouse Y\" (the cursor's motion)"},
      {"Left button", "taps the UI; off the UI it is a touch (finger 0) and \"Fire1\""},
      {"Right button", "\"Fire2\""},
      {"Wheel", "scrolls lists; \"Mouse ScrollWheel\" elsewhere"},
      {"W A S D / arrows", "\"Horizontal\" and \"Vertical\""},
      {"Space", "\"Jump\""},
      {"Shift", "\"Fire3\""},
      {"Ctrl / Alt", "\"Fire1\" / \"Fire2\""},
      {"Enter / Escape", "\"Submit\" / \"Cancel\"; in a text field: confirm / drop the typing"},
  };
  std::vector<std::string> names = NumberedVirtualButtons(rt.Service<InputService>());
  for (size_t i = 0; i < names.size(); ++i)
    help.push_back({std::to_string(i + 1), "touch button \"" + names[i] + "\""});
  if (names.empty()) help.push_back({"1 - 9", "the touch kit's buttons, when a screen has them"});
  help.push_back({"F1", "this help"});
  help.push_back({"F3", "developer overlay: frame time, scene, objects, fields"});
  help.push_back({"F5", "restart the app (run state cleared, profile kept)"});
  help.push_back({"Minimise", "the app goes to the background; restoring brings it back"});
  return help;
}

}  // namespace window
