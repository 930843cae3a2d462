#pragma once
// What every runtime of the game has before its first scene: the platform services that take
// part in the frame, installed explicitly and in frame order, and every component type
// registered by its folder. The host calls both; tests that play real scenes do too.
#include "platform/engine/engine.h"

namespace scenes {

// Input, sound, the ad networks, animation, tweens, render effects, navigation, the UI pass,
// physics and traffic, in that order, whatever the first scene holds.
void InstallPlatformServices(Runtime& rt);
// Every folder's component types, so scripts know them before the first instance exists.
// Once per process is enough; calling again is cheap.
void RegisterComponentTypes();

}  // namespace scenes
