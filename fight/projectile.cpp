/*
 * Moves a bullet along x and applies its hit. Start fixes direction, speed and rotation once, and
 * from then on physics carries the bullet until Expire or a hit removes it. OnTriggerEnter
 * compares tags first, then damages an enemy through IDamagable or the hero through the
 * Enemy_Shooting instance.
 */
#include "fight/projectile.h"

#include "fight/enemy_shooting.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void Projectile::Bind(MethodTable<Projectile>& m) {
  m.Add("Expire", &Projectile::Expire);
  m.Field("speed", &Projectile::speed);
  m.Field("direction", &Projectile::direction);
  m.Field("destroyOnHit", &Projectile::destroyOnHit);
  m.Field("tag", &Projectile::tag);
  m.Field("for_enemybullet", &Projectile::for_enemybullet);
  m.Field("lifeTime", &Projectile::lifeTime);
}

void Projectile::Start() {
  // Has to wait for Start: the gunman assigns shooter only after Instantiate has returned.
  if (for_enemybullet) {
    // The gunman's facing (the current enemy's when nobody is named as the shooter).
    Fighter* from = shooter.get();
    if (!from) from = EnemyAI::instance.get().get();
    if (from) direction = from->facing == DIRECTION::Right ? DIRECTION::Right : DIRECTION::Left;
  }
  // Right means negative x here: a speed of 10 gives a velocity of -10 and a half turn about y,
  // while Left gives +10 and no turn.
  float sign = direction == DIRECTION::Right ? -1.0f : 1.0f;
  if (auto* body = GetComponent<Rigidbody>()) body->SetVelocity({speed * sign, 0, 0});
  if (auto* c = GetComponent<Collider>()) c->isTrigger = true;
  transform().SetRotation(Quaternion::Euler({0, sign < 0 ? 180.0f : 0.0f, 0}));
  if (EffectOnSpawn) Instantiate(EffectOnSpawn, transform().position(), Quaternion());
  // A lifeTime of zero or less sets no timer.
  if (lifeTime > 0) Invoke("Expire", lifeTime);
}

void Projectile::Expire() { Destroy(&gameObject()); }

void Projectile::OnTriggerEnter(Collider& other) {
  GameObject& target = other.gameObject();
  if (target.tag != tag) return;
  if (tag == "Enemy") {
    IDamagable* d = nullptr;
    for (auto& c : target.components())
      if ((d = dynamic_cast<IDamagable*>(c.get()))) break;
    if (!d) return;
    d->Hit(damage);
    if (destroyOnHit) Destroy(&gameObject());
  } else if (tag == "Player") {
    Enemy_Shooting* gun = Enemy_Shooting::instance.get().get();
    if (!gun) return;
    if (gun->PlayerAnimator) gun->PlayerAnimator->SetTrigger("Hit1");
    // The hero loses a fixed 2 points; the damage member is used for enemies only.
    if (gun->Playerhealth) gun->Playerhealth->SubstractHealth(2);
  }
}
