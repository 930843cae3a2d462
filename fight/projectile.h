#pragma once
// A bullet or a ranged blow: flies along the fight's x axis and hits what carries its tag.
// ProjectileSpawnPos marks where a fighter's projectiles start.
#include <string>

#include "platform/engine/engine.h"
#include "platform/kits/combat/combat_types.h"
#include "platform/kits/combat/fighter.h"

class Projectile : public Behaviour {
 public:
  // ---- Scene data ----
  float speed = 10;
  DIRECTION direction = DIRECTION::Left;
  bool destroyOnHit = true;
  PrefabRef EffectOnSpawn;
  DamageObject damage;
  std::string tag = "Enemy";  // what it may hit: "Enemy" or "Player"
  bool for_enemybullet = false;
  float lifeTime = 5;  // seconds before a miss is cleared away
  Ref<Fighter> shooter;  // set by whoever fired it

  static void Bind(MethodTable<Projectile>& m);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void SetDamage(const DamageObject& d) { damage = d; }
  void Expire();
};

class ProjectileSpawnPos : public Behaviour {
 public:
  static void Bind(MethodTable<ProjectileSpawnPos>&) {}
};
