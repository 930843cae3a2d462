/*
 * Spawns rounds from the muzzles in turn and hands each its direction, speed and owner. Update
 * decides when auto-fire shoots: at once while the button is held, otherwise when a throttled
 * target search succeeds. Both ways end in Shoot, which sets the time before which Update does
 * nothing more.
 */
#include "platform/kits/weapons/weapon_launcher.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/kits/weapons/weapon_shell.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

void WeaponLauncher::Bind(MethodTable<WeaponLauncher>& m) {
  m.Add("Shoot", &WeaponLauncher::Shoot);
  m.Field("MissileOuter", &WeaponLauncher::MissileOuter);
  m.Field("FireRate", &WeaponLauncher::FireRate, {Unit::Seconds, 0, 60});
  m.Field("MissileSpeed", &WeaponLauncher::MissileSpeed, {Unit::MetresPerSecond, 0, 1000});
  m.Field("Spread", &WeaponLauncher::Spread, {Unit::Degrees, 0, 90});
  m.Field("AutoFire", &WeaponLauncher::AutoFire);
  m.Field("AimRange", &WeaponLauncher::AimRange, {Unit::Metres, 0, 2000});
  m.Field("AimAngle", &WeaponLauncher::AimAngle, {Unit::Degrees, 0, 180});
  m.Field("fireButton", &WeaponLauncher::fireButton);
  m.Field("SightCheckInterval", &WeaponLauncher::SightCheckInterval, {Unit::Seconds, 0, 10});
  m.Field("shotsFired", &WeaponLauncher::shotsFired);
}

// The index wraps round the list; an empty list or an empty entry falls back to this object's own
// transform, so a muzzle is always returned.
Transform& WeaponLauncher::Muzzle(int index) {
  if (MissileOuter.empty()) return transform();
  const Ref<GameObject>& m = MissileOuter[static_cast<size_t>(index) % MissileOuter.size()];
  return m ? m->transform() : transform();
}

void WeaponLauncher::Update() {
  if (!AutoFire || Time::time() < nextFireTime) return;
  const bool held = !fireButton.empty() && TouchInput::GetButton(fireButton);
  if (held) {
    Shoot();
    return;
  }
  // Looking for a target is a query over a large sphere: a few times a second is enough.
  if (Time::time() < nextSightCheck) return;
  // Set before the search, so a look that finds nothing also waits out the interval.
  nextSightCheck = Time::time() + SightCheckInterval;
  if (TargetInSights()) Shoot();
}

bool WeaponLauncher::TargetInSights() {
  Transform& muzzle = Muzzle(nextMuzzle);
  const Vector3 from = muzzle.position();
  const Vector3 aim = muzzle.forward();
  // Comparing cosines avoids an arc cosine per target: for 8 degrees the limit is about 0.990, and
  // a larger dot product means a smaller angle.
  const float cosLimit = std::cos(AimAngle * Mathf::Deg2Rad);
  Physics::OverlapSphereNonAlloc(from, AimRange, overlap_, TargetLayers,
                                 QueryTriggerInteraction::Ignore);
  const Transform& self = transform().root();
  for (Collider* c : overlap_) {
    // Everything under the launcher's root is skipped, so a tank does not take its own hull for a
    // target.
    if (&c->transform() == &self || c->transform().IsChildOf(self)) continue;
    auto* dm = c->GetComponentInParent<DamageManager>();
    if (!dm || dm->isDead) continue;
    const Vector3 to = c->transform().position() - from;
    const float d = to.magnitude();
    // The distance test keeps the division away from zero when the target sits on the muzzle.
    if (d > 1e-3f && Vector3::Dot(to / d, aim) >= cosLimit) return true;
  }
  return false;
}

// Does not look at nextFireTime: a direct call fires at once, yet still pushes the next automatic
// shot back by FireRate.
void WeaponLauncher::Shoot() {
  if (!Missile) return;
  Transform& muzzle = Muzzle(nextMuzzle);
  nextMuzzle = MissileOuter.empty() ? 0 : (nextMuzzle + 1) % static_cast<int>(MissileOuter.size());
  Quaternion rot = muzzle.rotation();
  if (Spread > 0)
    rot = rot * Quaternion::Euler(Random::Range(-Spread, Spread), Random::Range(-Spread, Spread), 0);
  GameObject& round = Instantiate(Missile, muzzle.position(), rot);
  // The root goes along as the owner, so the round ignores the whole vehicle and not just the gun;
  // MissileSpeed replaces the shell's own Speed.
  if (auto* shell = round.GetComponent<WeaponShell>())
    shell->Launch(rot * Vector3::forward(), MissileSpeed, &transform().root().gameObject());
  if (MuzzleEffect) Instantiate(MuzzleEffect, muzzle.position(), rot, &muzzle);
  ++shotsFired;
  nextFireTime = Time::time() + FireRate;
}
