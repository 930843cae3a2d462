#pragma once
// A character that goes limp and is knocked flying when the hero runs into it.
#include "platform/engine/engine.h"

class disableRagdoll : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<GameObject> playerRoot;  // the character's bone hierarchy

  static void Bind(MethodTable<disableRagdoll>& m);

  void Start() override;
  void OnCollisionEnter(Collision& collision) override;
  // true: the bones fall freely with their colliders on; false: they follow the animation.
  void DisableRagdoll(bool active);
  void SetOffCharacter() { gameObject().SetActive(false); }
};
