#pragma once
// The walking hero of the test yards: at the level's "PlayerSpawn" (its middle when there is
// none), drawn as the hero model, walking on a character capsule relative to the camera, with
// an orbit camera rig behind him.
#include "platform/engine/engine.h"

struct LevelData;

namespace scenes {

struct WalkingHero {
  GameObject* hero = nullptr;
  GameObject* camera = nullptr;  // the main camera, on the rig
};

WalkingHero BuildWalkingHero(Runtime& rt, const LevelData& level);

}  // namespace scenes
