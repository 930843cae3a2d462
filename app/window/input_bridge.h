#pragma once
// Mouse and keyboard as the game's input: the engine's axes and buttons by name, keys, the
// mouse, touches (the left button stands in for one finger) and the touch kit's virtual
// buttons (number keys, in the order of their names).
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace window {

// One line of the help overlay: keys and what they do.
struct KeyHelp {
  std::string keys;
  std::string meaning;
};

class InputBridge {
 public:
  // The runtime fed from now on (after start and every restart).
  void Attach(Runtime& rt);
  void SetWindowSize(int width, int height) { width_ = width, height_ = height; }

  void OnKey(const SDL_KeyboardEvent& e);
  // `onGame`: the press began off the UI, so it is a touch on the game itself (and Fire1 or
  // Fire2); the mouse buttons themselves are reported either way, as the engine does.
  void OnMouseButton(const SDL_MouseButtonEvent& e, bool onGame);
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  // A finger (window points) on the game itself, off the UI: the engine's touch of that
  // finger number; the first finger is also the left mouse button and Fire1, as a phone
  // passes a touch on to the mouse.
  void OnFingerDown(int finger, float x, float y);
  void OnFingerMove(int finger, float x, float y);
  void OnFingerUp(int finger, float x, float y);
  void OnWheel(float dy);
  // Focus lost, or keys go to a text field: everything held is let go.
  void ReleaseAll();

  // Once a frame before the game's: cursor lock and visibility as the game asks.
  void BeforeFrame();

  std::vector<KeyHelp> Help(Runtime& rt) const;

  // The touch kit's virtual buttons that number keys press: registered names that are not
  // the engine's own buttons (those have their keys already), in name order, at most nine.
  static std::vector<std::string> NumberedVirtualButtons(const InputService& input);

 private:
  InputService* service();
  void FeedAxes();
  Vector2 ToScreen(float x, float y) const;  // the game's screen pixels, y up

  Runtime* rt_ = nullptr;
  int width_ = 1280, height_ = 720;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool touching_ = false;
  std::vector<std::string> heldVirtual_;
  bool relative_ = false;
};

}  // namespace window
