#pragma once
// The city's population: limits, counts and the templates of traffic cars and people. One
// per city scene; `manager` points at it once it is created.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

class AIContoller : public Behaviour {
 public:
  static inline RunStatic<Ref<AIContoller>> manager{"AIContoller.manager"};

  // Scene data.
  int maxVehicles = 8;
  int maxHumans = 8;
  std::vector<PrefabRef> vehicleTemplates;
  std::vector<PrefabRef> humanTemplates;
  Ref<GameObject> player;  // the reference point for removal (the hero's camera)
  Ref<GameObject> playerCamera;
  Ref<GameObject> vehicleCamera;
  MaterialPtr PublicMaterial;
  std::vector<std::string> PublicTexture;

  // Working state.
  int currentVehicles = 0;
  int currentHumans = 0;
  int ramCheck = 0;  // megabytes; kept for the record

  static void Bind(MethodTable<AIContoller>& m);
  void Awake() override;
  void OnDestroy() override;
};
