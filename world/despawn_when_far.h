#pragma once
// On every car and person the city makes: takes it away once it is far from the player and
// no camera sees it, and gives its place back to the population count, once.
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class DespawnWhenFar : public Behaviour {
 public:
  // Scene data.
  float clearDistance = 150;
  Ref<GameObject> myRoot;   // what goes (this object when empty)
  Ref<Renderer> myBody;     // whose visibility counts
  bool human = false;
  bool vehicle = false;

  // Working state.
  bool countUpdated = false;

  static void Bind(MethodTable<DespawnWhenFar>& m);
  void Update() override;
  void OnDestroy() override;
};
