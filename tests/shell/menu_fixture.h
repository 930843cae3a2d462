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
#include "tests/support/runtime_fixture.h"

class MenuTest : public RuntimeTest {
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
  // An object of the loaded scenes by name, active or not (fails the test when absent).
  GameObject& Obj(const std::string& name) {
    for (GameObject* o : rt().AllObjects())
      if (o->name == name) return *o;
    ADD_FAILURE() << "no object named " << name;
    throw std::runtime_error("missing object " + name);
  }
  bool Active(const std::string& name) { return Obj(name).activeInHierarchy(); }
  template <class T>
  T& Get(const std::string& name) {
    T* c = Obj(name).GetComponent<T>();
    if (!c) throw std::runtime_error(name + " lacks the component");
    return *c;
  }
  // A player's tap: only an active, interactable button responds.
  void Tap(const std::string& name) { Get<Button>(name).Click(); }
  std::string TextOf(const std::string& name) { return Get<Text>(name).text; }
  // Local date of the device (the fixture runs at a UTC offset of 0).
  void SetDate(int year, int month, int day, int hour = 12) {
    rt().SetWallClock(DateTime::FromCivil(year, month, day, hour).seconds);
  }
};
