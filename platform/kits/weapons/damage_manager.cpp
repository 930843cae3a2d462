/*
 * Counts hit points down and handles death once. `isDead` is set before the effect and the
 * listeners run, so a listener that deals more damage returns early.
 */
#include "platform/kits/weapons/damage_manager.h"

void DamageManager::Bind(MethodTable<DamageManager>& m) {
  m.Add("ApplyDamage", &DamageManager::ApplyDamage);
  m.Add("dead", &DamageManager::dead);
  m.Add("SetOffObject", &DamageManager::SetOffObject);
  m.Field("HPmax", &DamageManager::HPmax, {Unit::HitPoints, 1, 1000000});
  m.Field("HP", &DamageManager::HP);
  m.Field("destroyOnDead", &DamageManager::destroyOnDead);
  m.Field("deadDelay", &DamageManager::deadDelay, {Unit::Seconds, 0, 60});
  m.Field("isDead", &DamageManager::isDead);
}

void DamageManager::ApplyDamage(int damage) {
  if (isDead || damage <= 0) return;
  // With 30 points left, a hit of 50 gives max(0, -20), which is 0.
  HP = std::max(0, HP - damage);
  if (HP == 0) dead();
}

void DamageManager::dead() {
  if (isDead) return;
  isDead = true;
  HP = 0;
  ++deaths;
  Transform& t = transform();
  if (Effect) Instantiate(Effect, t.position(), t.rotation());
  // Listeners may destroy us; run them from a copy.
  auto listeners = listeners_;
  for (auto& l : listeners) l(*this);
  if (destroyOnDead) {
    Destroy(&gameObject(), deadDelay);
  } else if (deadDelay > 0) {
    // Invoked by name, so the string must match the one registered in Bind.
    Invoke("SetOffObject", deadDelay);
  } else {
    SetOffObject();
  }
}

void DamageManager::SetOffObject() { gameObject().SetActive(false); }
