#pragma once
// The axe's on-screen controls on the city hero: "Aim" toggles aiming, "Throw" throws while
// aiming, "Recall" calls a thrown axe back at once. They are touch-kit buttons, so the keys
// the window numbers them with (and scripts) press them too. Aiming is for the hero on foot:
// taking off ends it. While he aims the player camera holds behind him, so the throw goes
// the way he faces; each button shows only while it can act.
#include "platform/engine/engine.h"

class PlayerOrbitCamera;
class ThrowController;

class AxeButtons : public Behaviour {
 public:
  // Scene data.
  Ref<ThrowController> thrower;
  Ref<GameObject> aimButton, throwButton, recallButton;
  Ref<PlayerOrbitCamera> camera;

  static void Bind(MethodTable<AxeButtons>& m);
  void Update() override;
};
