#pragma once
// The fight scene's interface objects outlive it (the combat kit keeps them across loads).
// Screens reached from a fight clear them on their first frame.
#include "shell/mode_links.h"

namespace fight_leftovers {

inline constexpr const char* kFlagName = links::isNotGameplay.name;

// Whether the player left a fight scene: the fight panels' run-state flag, looked up by its
// name so the menus do not depend on the fight code (false when it is not part of the app).
bool LeftFightScene();
// Destroys the objects named "UI(Clone)" and "UI" when LeftFightScene(). Returns how many.
int DestroyIfLeftFight();

}  // namespace fight_leftovers
