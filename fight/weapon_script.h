#pragma once
// The throwing axe itself: it spins while it flies, and stops dead in whatever it strikes;
// a target that can take damage is killed.
#include "platform/engine/engine.h"

class Collision;

class WeaponScript : public Behaviour {
 public:
  // ---- Scene data ----
  float rotationSpeed = 1080;  // degrees per second about its own forward axis
  float desiredRotationSpeed = 0.1f;
  Ref<GameObject> player;

  // ---- Working state ----
  bool activated = false;  // spinning
  Vector3 desiredMoveDirection;

  static void Bind(MethodTable<WeaponScript>& m);
  void Update() override;
  void OnCollisionEnter(Collision& collision) override;
  void RotateToCamera(Transform& t);
};
