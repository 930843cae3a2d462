#pragma once
// A gun or a cannon: fires its `Missile` template from its muzzles at `FireRate`. On auto-fire
// it fires by itself whenever a live damage manager is in its sights (within `AimRange` and
// `AimAngle` of where it points), or while its fire button is held; `Shoot` fires once
// (a fire button of the screen), auto-fire or not.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class Collider;

class WeaponLauncher : public Behaviour {
 public:
  // Scene data.
  PrefabRef Missile;                    // a template carrying a WeaponShell
  std::vector<Ref<GameObject>> MissileOuter;  // the muzzles, fired in turn; none: this object
  float FireRate = 0.25f;               // seconds between shots
  float MissileSpeed = 80;              // metres per second
  float Spread = 0;                     // degrees of random scatter
  bool AutoFire = false;
  float AimRange = 120;                 // metres
  float AimAngle = 8;                   // degrees either side of the muzzle's forward
  std::string fireButton = "Fire1";     // held: fires while on auto-fire; empty: none
  int TargetLayers = ~0;
  float SightCheckInterval = 0.1f;      // seconds between looks for a target (a sphere query)
  PrefabRef MuzzleEffect;

  // Working state.
  int shotsFired = 0;
  float nextFireTime = 0;
  int nextMuzzle = 0;
  float nextSightCheck = 0;

  static void Bind(MethodTable<WeaponLauncher>& m);
  void Update() override;

  void Shoot();
  // Whether a live target stands in the sights now.
  bool TargetInSights();

 private:
  Transform& Muzzle(int index);
  std::vector<Collider*> overlap_;
};
