// The sandbox: a test yard built entirely from data/levels/sandbox.json, with the hero at its
// start pose and an orbit camera behind him. Designers try level data here; QA drives the
// hero across it.
#include "platform/level/level_builder.h"
#include "platform/render/render.h"
#include "scenes/scene_builders.h"
#include "scenes/walking_hero.h"

namespace scenes {

void BuildSandboxScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("sandbox"));
  BuildLevel(rt, level);
  RenderSettings::SetAmbientLight({0.35f, 0.37f, 0.42f, 1});
  BuildWalkingHero(rt, level);
}

}  // namespace scenes
