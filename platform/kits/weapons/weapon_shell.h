#pragma once
// What a launcher fires: a bullet or a tank shell. It flies straight (a little gravity for
// shells), sweeps a ray over each step's path so fast rounds never pass through walls, and
// on impact hurts what it hits; a shell with a radius explodes, pushing every body around
// by its distance and hurting every damage manager in reach.
#include <vector>

#include "platform/engine/engine.h"

class Collider;

class WeaponShell : public Behaviour {
 public:
  // Scene data.
  float Speed = 60;            // metres per second, along its forward axis
  float GravityScale = 0;      // 1: falls like a stone, 0: flies straight
  int Damage = 20;             // to what it hits, and at the centre of an explosion
  float ExplosionForce = 0;    // 0: no blast (a bullet)
  float ExplosionRadius = 0;   // metres; 0: no blast
  float UpwardsModifier = 1;   // lifts what the blast pushes, as blasts do
  float LifeTime = 6;          // seconds before it is gone unfired
  int HitLayers = ~0;          // layer mask of what stops it
  PrefabRef ImpactEffect;      // made at the point of impact

  // Working state.
  Vector3 velocity;
  Ref<GameObject> owner;  // who fired it: never hit by its own rounds
  bool exploded = false;
  Vector3 impactPoint;
  float age = 0;

  static void Bind(MethodTable<WeaponShell>& m);
  void Start() override;
  void FixedUpdate() override;

  // Flies from here on, at `speed` along `direction`.
  void Launch(Vector3 direction, float speed, GameObject* shooter);
  // Explodes (or hits) at `point`; `direct` is the collider it struck, if any.
  void Impact(Vector3 point, Collider* direct);

 private:
  bool launched_ = false;
  std::vector<Collider*> overlap_;
};

namespace weapons {
// Pushes every body within `radius` of `centre` away by its distance (full force at the
// centre, nothing at the edge) and takes up to `damage` from each damage manager in reach,
// the same way; `ignore` and its children are spared. Returns how many bodies it pushed.
int Explode(Vector3 centre, float force, float radius, float upwardsModifier, int damage,
            GameObject* ignore, std::vector<Collider*>& scratch);
}  // namespace weapons
