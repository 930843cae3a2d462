#pragma once
// The splash's simulated progress bar: fills over fakeLoadDuration seconds of game time,
// then loads the menu by name.
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class SplashLoader : public Behaviour {
 public:
  // Scene data.
  Ref<Text> progressText;
  Ref<Image> progressFill;
  float fakeLoadDuration = 7;
  std::string sceneToLoad = "MainMenu";

  static void Bind(MethodTable<SplashLoader>& m);

  void Start() override;

 private:
  Routine FakeLoad();
  void Show(float progress);
};
