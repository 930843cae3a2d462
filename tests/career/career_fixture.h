#pragma once
// The career city (scene 5) as the game builds it, on a fresh runtime, with helpers to find
// its objects, press its buttons and hold the hero's touch controls.
#include <gtest/gtest.h>

#include <string>

#include "career/career_game_play_manager.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "scenes/game_setup.h"
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "tests/support/scene_fixture.h"

class CareerTest : public SceneTest {
 protected:
  CareerTest() {
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(rt());
    scenes::RegisterBuildList(rt());
  }
  ~CareerTest() override { runtime_.reset(); }

  // Opens the city on career level `level` and plays its first frame.
  void Open(int level, int unlocked = -1) {
    Prefs::SetInt(keys::CareerMode, 1);
    Prefs::SetInt(keys::CareerLevel, level);
    Prefs::SetInt(keys::UnlockLevel, unlocked < 0 ? level : unlocked);
    rt().LoadSceneNow(scene_id::CareerCity);
    StepFrames(1);
  }
  // Opens the level and presses the briefing's start button once it shows.
  void Start(int level, int unlocked = -1) {
    Open(level, unlocked);
    for (int i = 0; i < 60 * 20 && !Active("StartMissionButton"); ++i) StepFrames(1);
    Tap("StartMissionButton");
    // The opening cut scene gives the hero back.
    for (int i = 0; i < 60 * 12 && !Active("Player"); ++i) StepFrames(1);
    StepFrames(1);
  }
  CareerGamePlayManager& Manager() { return *CareerGamePlayManager::instance.get(); }
  GameObject& Hero() { return Obj("Player"); }
  // Puts the hero somewhere at once, as a teleport does.
  void Place(Vector3 at) { Hero().transform().SetPosition(at); }
};
