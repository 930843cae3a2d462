#pragma once
// The hero screen's environment choice; the parking dialogs put up the matching sky.
#include <vector>

#include "platform/engine/engine.h"

class changeSkyboxes : public Behaviour {
 public:
  static inline RunStatic<int> skyboxIndex{"changeSkyboxes.skyboxIndex", 0};

  // Scene data: one environment object per choice.
  std::vector<Ref<GameObject>> Selected_Skybox;

  static void Bind(MethodTable<changeSkyboxes>& m) {
    m.Add("checkSkyboxIndex", &changeSkyboxes::checkSkyboxIndex);
    m.Field("Selected_Skybox", &changeSkyboxes::Selected_Skybox);
  }

  void checkSkyboxIndex(int v);
};
