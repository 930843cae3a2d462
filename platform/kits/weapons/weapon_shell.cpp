/*
 * Moves a round by its own velocity, without a rigid body, and turns a hit into damage and pushes.
 * Launch sets the velocity and owner, FixedUpdate ages the round and sweeps its path, and Impact
 * ends its flight. With a radius, Impact leaves the harm to weapons::Explode; without one, it acts
 * on the struck collider alone. The exploded flag lets a round end only once.
 */
#include "platform/kits/weapons/weapon_shell.h"

#include <algorithm>

#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

void WeaponShell::Bind(MethodTable<WeaponShell>& m) {
  m.Field("Speed", &WeaponShell::Speed, {Unit::MetresPerSecond, 0, 2000});
  m.Field("GravityScale", &WeaponShell::GravityScale, {Unit::Factor, 0, 10});
  m.Field("Damage", &WeaponShell::Damage, {Unit::HitPoints, 0, 1000000});
  m.Field("ExplosionForce", &WeaponShell::ExplosionForce, {Unit::Newtons, 0, 10000000});
  m.Field("ExplosionRadius", &WeaponShell::ExplosionRadius, {Unit::Metres, 0, 500});
  m.Field("UpwardsModifier", &WeaponShell::UpwardsModifier, {Unit::None, 0, 10});
  m.Field("LifeTime", &WeaponShell::LifeTime, {Unit::Seconds, 0, 120});
  m.Field("exploded", &WeaponShell::exploded);
}

void WeaponShell::Start() {
  // A shell that no launcher has launched flies along its own forward axis, with no owner to
  // spare.
  if (!launched_) Launch(transform().forward(), Speed, nullptr);
}

// The direction's length does not matter, since it is normalized first. Without a shooter the
// owner is cleared, and the round can then hit anything.
void WeaponShell::Launch(Vector3 direction, float speed, GameObject* shooter) {
  launched_ = true;
  velocity = direction.normalized() * speed;
  owner = shooter ? Ref(shooter) : Ref<GameObject>();
}

namespace {
bool IsPartOf(const Collider& c, const GameObject* root) {
  if (!root) return false;
  const Transform& r = root->transform();
  return &c.transform() == &r || c.transform().IsChildOf(r);
}
}  // namespace

void WeaponShell::FixedUpdate() {
  if (exploded) return;
  const float dt = Time::fixedDeltaTime();
  age += dt;
  // A round that runs out of time goes without an impact: no damage, no effect. The flag keeps it
  // from acting again before it is removed.
  if (age >= LifeTime) {
    exploded = true;
    Destroy(&gameObject());
    return;
  }
  velocity += Physics::gravity() * (GravityScale * dt);
  const Vector3 from = transform().position();
  const Vector3 step = velocity * dt;
  const float length = step.magnitude();
  // With no movement there is no direction to cast along, and the division below would be by zero.
  if (length <= 0) return;
  // Every hit along the step, nearest first: the first that is not the shooter stops it.
  for (const RaycastHit& hit : Physics::RaycastAll(from, step / length, length, HitLayers,
                                                   QueryTriggerInteraction::Ignore)) {
    // Skipping the shooter's colliders, rather than stopping at them, lets a round that starts
    // inside its own barrel still hit what lies beyond.
    if (!hit.collider || IsPartOf(*hit.collider, owner.get())) continue;
    transform().SetPosition(hit.point);
    Impact(hit.point, hit.collider);
    return;
  }
  transform().SetPosition(from + step);
  transform().SetRotation(Quaternion::LookRotation(velocity));
}

void WeaponShell::Impact(Vector3 point, Collider* direct) {
  if (exploded) return;
  exploded = true;
  impactPoint = point;
  // In a blast the struck collider gets nothing extra; it takes its share by distance like the
  // rest.
  if (ExplosionRadius > 0) {
    weapons::Explode(point, ExplosionForce, ExplosionRadius, UpwardsModifier, Damage, owner.get(),
                     overlap_);
  } else if (direct) {
    if (auto* dm = direct->GetComponentInParent<DamageManager>()) dm->ApplyDamage(Damage);
    if (Rigidbody* rb = direct->attachedRigidbody(); rb && !rb->isKinematic)
      rb->AddForceAtPosition(velocity.normalized() * (ExplosionForce > 0 ? ExplosionForce : 0),
                             point, ForceMode::Impulse);
  }
  if (ImpactEffect) Instantiate(ImpactEffect, point, Quaternion::identity());
  Destroy(&gameObject());
}

int weapons::Explode(Vector3 centre, float force, float radius, float upwardsModifier, int damage,
                     GameObject* ignore, std::vector<Collider*>& scratch) {
  // The blast reaches all layers; HitLayers only decides what stops the round in flight.
  Physics::OverlapSphereNonAlloc(centre, radius, scratch, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore);
  // One push per body and one hurt per damage manager, however many colliders they have.
  std::vector<Rigidbody*> pushed;
  std::vector<DamageManager*> hurt;
  for (Collider* c : scratch) {
    if (!c || IsPartOf(*c, ignore)) continue;
    if (Rigidbody* rb = c->attachedRigidbody();
        rb && !rb->isKinematic && std::find(pushed.begin(), pushed.end(), rb) == pushed.end()) {
      pushed.push_back(rb);
    }
    if (auto* dm = c->GetComponentInParent<DamageManager>();
        dm && std::find(hurt.begin(), hurt.end(), dm) == hurt.end()) {
      hurt.push_back(dm);
    }
  }
  for (Rigidbody* rb : pushed)
    rb->AddExplosionForce(force, centre, radius, upwardsModifier, ForceMode::Impulse);
  for (DamageManager* dm : hurt) {
    // Without this stop, the minimum of 1 below would hurt targets even when the damage is zero.
    if (damage <= 0) break;
    const float d = Vector3::Distance(dm->transform().position(), centre);
    // Damage 20 and radius 10 give 10 at 5 m. At 9.9 m the share rounds to 0 and is raised to 1,
    // as it is for a target whose origin lies outside the radius while a collider reaches in.
    const float share = radius > 0 ? Mathf::Clamp01(1 - d / radius) : 1;
    dm->ApplyDamage(std::max(1, Mathf::RoundToInt(damage * share)));
  }
  return static_cast<int>(pushed.size());
}
