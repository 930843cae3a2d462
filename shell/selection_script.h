#pragma once
// The selection scene's switch: the hero screen for career and the fight modes, the
// vehicle screen for parking.
#include "platform/engine/engine.h"

class selectionScript : public Behaviour {
 public:
  // Scene data: the two halves of the selection scene.
  Ref<GameObject> playerSelection;
  Ref<GameObject> vehicleSelection;

  static void Bind(MethodTable<selectionScript>& m);

  void Awake() override;
  void Start() override;
};
