#pragma once
// One builder per build-list entry. Each makes its scene's objects and wires their fields.
#include "platform/engine/engine.h"

namespace scenes {

// Build-list indices and names live in shell/scene_ids.h.
void BuildStartScene(Runtime& rt);
void BuildSplashScene(Runtime& rt);
void BuildMainMenuScene(Runtime& rt);
void BuildLevelSelectionScene(Runtime& rt);
void BuildGamePlayScene(Runtime& rt);
void BuildCareerCityScene(Runtime& rt);
void BuildSelectionScene(Runtime& rt);
void BuildParkingGameScene(Runtime& rt);
void BuildFightScene(Runtime& rt);
void BuildRingRestartScene(Runtime& rt);
void BuildSandboxScene(Runtime& rt);
void BuildTrafficTestScene(Runtime& rt);
void BuildArsenalScene(Runtime& rt);

// The objects of the start screen that survive every scene load (ad service, remote
// configuration); called by BuildStartScene before its own objects.
void BuildPersistentServices(Runtime& rt);

// Fills the runtime's build list with every scene the game loads.
void RegisterBuildList(Runtime& rt);

}  // namespace scenes
