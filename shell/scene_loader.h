#pragma once
// A timed loader: the bar always takes fillDuration seconds, however fast the scene loads,
// and the scene is let in only once it is full.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class SceneLoader : public Behaviour {
 public:
  // Scene data.
  Ref<Image> image;
  Ref<Text> progressText;  // may be absent
  Ref<Text> versionText;
  float fillDuration = 10;

  static void Bind(MethodTable<SceneLoader>& m);

  void Awake() override;
  void LoadScene(int sceneIndex);

 private:
  Routine TimedLoad(AsyncOperationPtr op);
};
