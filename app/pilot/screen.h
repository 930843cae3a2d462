#pragma once
// What the pilots see on the screen and press there: shown objects, interactable buttons, and
// the touch kit's buttons, held and let go as a finger does.
#include <string>

#include "platform/engine/engine.h"

class Button;
class TouchButton;
class TouchJoystick;

namespace pilot {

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
