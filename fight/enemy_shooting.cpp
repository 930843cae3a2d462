/*
 * Fires at the hero on a timer while he is close enough. Each frame Update checks the cooldown,
 * the gunman's state and the distance, then Shoot starts the firing animation and Shoot2 follows
 * 0.45 seconds later to create the bullet. The flag shoot_delay closes Update until Shoot_Wait
 * reopens it.
 */
#include "fight/enemy_shooting.h"

#include "fight/projectile.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/player_combat.h"

void Enemy_Shooting::Bind(MethodTable<Enemy_Shooting>& m) {
  m.Add("Shoot", &Enemy_Shooting::Shoot);
  m.Add("Shoot2", &Enemy_Shooting::Shoot2);
  m.Add("Shoot_Wait", &Enemy_Shooting::Shoot_Wait);
  m.Field("shootPoint", &Enemy_Shooting::shootPoint);
  m.Field("shootDelay", &Enemy_Shooting::shootDelay);
  m.Field("enemy", &Enemy_Shooting::enemy);
  m.Field("Playerhealth", &Enemy_Shooting::Playerhealth);
  m.Field("PlayerAnimator", &Enemy_Shooting::PlayerAnimator);
  m.Field("shoot_delay", &Enemy_Shooting::shoot_delay);
  m.Field("lastShootTime", &Enemy_Shooting::lastShootTime);
}

void Enemy_Shooting::Start() {
  // The gunman that started last holds this static, and Projectile goes through it to reach the
  // hero's animator and health.
  instance = Ref(this);
  if (PlayerCombat* hero = PlayerCombat::instance.get().get()) {
    if (!Playerhealth) Playerhealth = hero->health;
    if (!PlayerAnimator) PlayerAnimator = hero->animator;
  }
}

void Enemy_Shooting::Update() {
  if (!Playerhealth || shoot_delay) return;
  // This gunman's own state decides (the current enemy only for a gun without a fighter).
  EnemyAI* ai = GetComponent<EnemyAI>();
  if (!ai) ai = EnemyAI::instance.get().get();
  if (!ai) return;
  if (ai->state == UNITSTATE::KNOCKDOWN || ai->state == UNITSTATE::DEATH ||
      ai->state == UNITSTATE::KNOCKDOWNGROUNDED)
    return;
  float distance = Vector3::Distance(transform().position(), Playerhealth->transform().position());
  // The range limit is exclusive: with a mid-range distance of 3, a hero at 3.0 is left alone and
  // one at 2.9 is shot at.
  if (distance >= ai->midRangeDistance) return;
  Debug::Log("Shoot");
  Shoot();
  shoot_delay = true;
  // Holds the moment the pause ends: a shot at 12 s with a delay of 3 s stores 15.
  lastShootTime = Time::time() + shootDelay;
  Invoke("Shoot_Wait", shootDelay);
}

void Enemy_Shooting::Shoot() {
  if (enemy) enemy->SetTrigger("FireGun");
  Invoke("Shoot2", 0.45f);
}

void Enemy_Shooting::Shoot2() {
  if (!projectileTemplate) return;
  Vector3 at = shootPoint ? shootPoint->transform().position() : transform().position();
  GameObject& bullet = Instantiate(projectileTemplate, at, Quaternion());
  // The bullet flies the way its gunman faces.
  if (auto* p = bullet.GetComponent<Projectile>()) p->shooter = Ref<Fighter>(GetComponent<EnemyAI>());
}
