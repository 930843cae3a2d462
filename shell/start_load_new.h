#pragma once
// A timed start: loads a scene by name after a delay, with a line of loading texts.
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class StartLoad_New : public Behaviour {
 public:
  // Scene data.
  std::string sceneNameToLoad;
  float delay = 3;
  Ref<Text> loadingText;

  static void Bind(MethodTable<StartLoad_New>& m);

  void Start() override;
  void LoadNextScene();

 private:
  Routine ShowLoadingTexts();
};
