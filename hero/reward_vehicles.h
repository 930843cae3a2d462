#pragma once
// The parking success panel's random vehicle reward: one vehicle offered each time the
// panel shows, claimed with the panel's reward button.
#include <vector>

#include "platform/engine/engine.h"

class rewardVehicles : public Behaviour {
 public:
  static inline RunStatic<Ref<rewardVehicles>> instance{"rewardVehicles.instance"};

  // Scene data: vehicle models, index = vehicle number (as in Vehicles + i).
  std::vector<Ref<GameObject>> vehicleList;

  // Working state: the vehicle offered.
  int randomIndex = 0;

  static void Bind(MethodTable<rewardVehicles>& m);

  void Awake() override;
  void OnEnable() override;

  // Draws the offer: any vehicle, owned or not.
  void DrawOffer();
  // The claim: the vehicle is owned and the next parking level spawns it.
  void giveReward();
};
