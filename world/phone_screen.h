#pragma once
// The phone's screen as scene data: the open and close buttons, the phone with its main menu
// of fourteen apps, each app's panel with its choices (and their "watch a video" twins), the
// cheat and name fields, the dialler, the reward dialog and the stunt-ramp exit button, all
// wired to the phone's operations by name. The scene sets the phone's world fields (vehicles,
// ramp, markers, looks, sounds) itself.
#include "platform/engine/engine.h"

class MobileManager;
class Transform;

namespace phone_screen {

struct Counts {
  int cars = 5, music = 10, pictures = 8, masks = 12, skins = 11;
};

// Builds the screen under `canvas` and fills the phone's UI fields. `modesPanel`, when given,
// is the in-game mode switch the Modes app opens; otherwise a plain panel stands there.
void Build(Runtime& rt, GameObject& canvas, MobileManager& phone, Counts counts = {},
           GameObject* modesPanel = nullptr);

// The Weather app's world: the four skies ("SkyDay", "SkyNight", "SkyRain", "SkySnow") with
// their ambient colours, and the rain and snow that fall ahead of `view` (at `offset` from it)
// wherever it goes.
void BuildWeather(Runtime& rt, MobileManager& phone, Transform* view, Vector3 offset);

}  // namespace phone_screen
