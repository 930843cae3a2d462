#pragma once
// What the pilots see on the screen and press there: shown objects, interactable buttons, and
// the touch kit's buttons, held and let go as a finger does.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class Button;
class TouchButton;
class TouchJoystick;

namespace pilot {

// Every T of the loaded scenes, shown or not, in creation order. The pilots look for their
// controls and markers every frame, and walking every object each time was most of their
// cost: the list is gathered again only once an object or a component has come or gone.
// Kept by the runtime, so it goes with it.
template <class T>
const std::vector<T*>& Every() {
  struct Gathered : RuntimeService {
    uint64_t version = ~uint64_t{0};
    std::vector<T*> all;
  };
  Runtime& rt = CurrentRuntime();
  Gathered& g = rt.Service<Gathered>();
  if (g.version != rt.structureVersion()) {
    g.all = rt.FindObjectsOfType<T>(true);
    g.version = rt.structureVersion();
  }
  return g.all;
}

// The first object of that name, shown or not (what the loaded screen is built of).
GameObject* Present(const std::string& name);
// The first object of that name, when it is shown.
GameObject* Shown(const std::string& name);
// The button on the first object of that name, when it can be pressed now.
Button* ActiveButton(const std::string& name);
// Clicks it, when it can be pressed now.
bool Tap(const std::string& name);
// The touch button of that name that is on screen.
TouchButton* Key(const std::string& name);
// Puts a finger on it or lifts it; nothing when the button is not on screen.
void Hold(const std::string& name, bool on);
// Pushes the stick so the hero moves along world x and z as the main camera shows them (each
// -1 to 1); both near 0 lets it go.
void PushStick(TouchJoystick& stick, float x, float z);
// Pushes the stick to (x, y) of its own range (each -1 to 1); both near 0 lets it go.
void PushStickAxes(TouchJoystick& stick, float x, float y);

}  // namespace pilot
