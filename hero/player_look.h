#pragma once
// Dresses the hero of the fight scene in the chosen look and lets him pick up dropped masks.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

class PlayerLook : public Behaviour {
 public:
  static inline RunStatic<Ref<PlayerLook>> instance{"PlayerLook.instance"};

  // ---- Scene data ----
  MaterialPtr PlayerMesh;                    // the hero's body material
  std::vector<std::string> PlayerMaterial;   // skin textures, index = skin number
  std::vector<Ref<GameObject>> glassesList;  // masks on the fight hero
  float confettiSeconds = 2.0f;

  // ---- Working state ----
  Ref<GameObject> currentMask;
  int num = 0;  // the mask worn

  static void Bind(MethodTable<PlayerLook>& m);

  void Start() override;

  // The hero's trigger met `other` (a dropped mask, a "pickdrop" pick-up, anything else).
  void OnTriggerWith(GameObject& other);
  void HideConfetti();

  // N for an object named "Mask" N "(Clone)" with N from 1 to 12, else 0.
  static int DroppedMaskNumber(const std::string& objectName);
};
