#pragma once
// Scenes 2 and 3 as the game builds them, on a fresh runtime, with helpers to find their
// objects, tap their buttons and set the device's date.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "scenes/game_setup.h"
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "tests/support/scene_fixture.h"

class MenuTest : public SceneTest {
 protected:
  MenuTest() { Prepare(); }
  ~MenuTest() override { runtime_.reset(); }

  // The app quits and starts again on the same profile (the clock starts over too).
  void Restart() {
    RestartRuntime(true);
    Prepare();
  }
  // As the host does: the platform services, then the build list.
  void Prepare() {
    scenes::InstallPlatformServices(rt());
    scenes::RegisterBuildList(rt());
  }
  // Loads the scene and plays its first frame.
  void Open(int sceneIndex) {
    rt().LoadSceneNow(sceneIndex);
    StepFrames(1);
  }
  // Local date of the device (the fixture runs at a UTC offset of 0).
  void SetDate(int year, int month, int day, int hour = 12) {
    rt().SetWallClock(DateTime::FromCivil(year, month, day, hour).seconds);
  }
};
