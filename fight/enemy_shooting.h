#pragma once
// The gun enemy of the beat 'em up mode: fires at the hero from inside its mid-range
// distance, then waits shootDelay seconds before it may fire again.
#include "platform/engine/engine.h"
#include "platform/kits/combat/health_system.h"
#include "platform/kits/combat/unit_animator.h"

class Enemy_Shooting : public Behaviour {
 public:
  static inline RunStatic<Ref<Enemy_Shooting>> instance{"Enemy_Shooting.instance"};

  // ---- Scene data ----
  PrefabRef projectileTemplate;
  Ref<GameObject> shootPoint;  // the muzzle
  float shootDelay = 10000;
  Ref<UnitAnimator> enemy;
  Ref<HealthSystem> Playerhealth;  // the hero's; found on the first frame when not set
  Ref<UnitAnimator> PlayerAnimator;

  // ---- Working state ----
  bool shoot_delay = false;
  float lastShootTime = 0;

  static void Bind(MethodTable<Enemy_Shooting>& m);

  void Start() override;
  void Update() override;
  void Shoot();
  void Shoot2();
  void Shoot_Wait() { shoot_delay = false; }
};
