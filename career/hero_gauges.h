#pragma once
// The hero's stamina and the fire gauge, run the same way by both mission controllers (the
// career manager and the stand-alone mission scene's controller).
#include "platform/engine/engine.h"

class FlyingController;
class Image;

namespace hero_gauges {

// Sprinting (on foot or in flight) drains the stamina bar, resting refills it; an empty bar
// ends the sprint until it is back at a fifth. Returns whether the hero is still sprinting.
bool RunStamina(GameObject* player, FlyingController* flyScript, Image* staminaBar);

// Shows the fire gauge while a fire burns, and lets the held hose hit the fire only from
// within `hoseReach` of it.
void RunFireGauge(GameObject* player, GameObject* fireObject, Image* fireHealth, float hoseReach,
                  bool hoseHeld);

// The hose button held (on) or let go (off): the hero's hose sprays or stops, and the mission
// handler hears it.
void SetHose(GameObject* player, bool on);

}  // namespace hero_gauges
