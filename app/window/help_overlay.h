#pragma once
// The help overlay (F1): what the mouse and the keys do in the game.
#include "app/window/input_bridge.h"

namespace window {

class HelpOverlay {
 public:
  void Toggle() { open_ = !open_; }
  bool open() const { return open_; }
  // `hint`: remind of the keys in a corner during the first seconds.
  void Draw(Runtime& rt, const InputBridge& input, bool hint);

 private:
  bool open_ = false;
};

}  // namespace window
