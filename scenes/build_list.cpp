#include "scenes/scene_builders.h"

namespace scenes {

void RegisterBuildList(Runtime& rt) {
  BuildList& list = rt.buildList();
  // Index, name, builder, frames an asynchronous load takes.
  list.Add(kStart, "Start", BuildStartScene, 2);
  list.Add(kSplash, "Splash", BuildSplashScene, 3);
  list.Add(kMainMenu, "MainMenu", BuildMainMenuScene, 6);
  list.Add(kLevelSelection, "LevelSelection", BuildLevelSelectionScene, 6);
  list.Add(kGamePlay, "GamePlay", BuildGamePlayScene, 20);
  list.Add(kCareerCity, "CareerCity", BuildCareerCityScene, 20);
  list.Add(kSelection, "Selection", BuildSelectionScene, 8);
  list.Add(kParkingGame, "ParkingGame", BuildParkingGameScene, 12);
  list.Add(kFightScene, "01_Game", BuildFightScene, 12);
  list.Add(kRingRestart, "RingRestart", BuildRingRestartScene, 12);
}

}  // namespace scenes
