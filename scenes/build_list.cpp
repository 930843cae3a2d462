/*
 * Fills the runtime's build list, pairing each scene index with its builder and its load length in
 * frames. A local helper looks up the name for the index and throws if there is none, so a scene
 * absent from the name table stops registration at once instead of being added without a name.
 */
#include <stdexcept>
#include <string>

#include "scenes/scene_builders.h"
#include "shell/scene_ids.h"

namespace scenes {

void RegisterBuildList(Runtime& rt) {
  using namespace scene_id;
  BuildList& list = rt.buildList();
  // Index and name (from scene_id), builder, frames an asynchronous load takes.
  auto add = [&](int index, SceneBuilder build, int loadFrames) {
    const char* name = NameOf(index);
    if (!name)
      throw std::logic_error("scene " + std::to_string(index) + " is not in scene_id::kBuildList");
    list.Add(index, name, std::move(build), loadFrames);
  };
  add(Start, BuildStartScene, 2);
  add(Splash, BuildSplashScene, 3);
  add(MainMenu, BuildMainMenuScene, 6);
  add(LevelSelection, BuildLevelSelectionScene, 6);
  add(GamePlay, BuildGamePlayScene, 20);
  add(CareerCity, BuildCareerCityScene, 20);
  add(Selection, BuildSelectionScene, 8);
  add(ParkingGame, BuildParkingGameScene, 12);
  add(FightScene, BuildFightScene, 12);
  add(RingRestart, BuildRingRestartScene, 12);
  add(Sandbox, BuildSandboxScene, 6);
  add(TrafficTest, BuildTrafficTestScene, 8);
  add(Arsenal, BuildArsenalScene, 6);
}

}  // namespace scenes
