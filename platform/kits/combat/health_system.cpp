/*
 * Clamps damage and healing to the range from 0 to MaxHp and reports them through one list of
 * listeners shared by every fighter, so a listener has to look at the fighter it is passed. Both
 * kinds of change end in SendUpdateEvent.
 */
#include "platform/kits/combat/health_system.h"

#include <algorithm>

void HealthSystem::Bind(MethodTable<HealthSystem>& m) {
  m.Add("SubstractHealth", &HealthSystem::SubstractHealth);
  m.Add("AddHealth", &HealthSystem::AddHealth);
  m.Add("SendUpdateEvent", &HealthSystem::SendUpdateEvent);
  m.Field("MaxHp", &HealthSystem::MaxHp, {Unit::HitPoints, 1, 1000000});
  m.Field("CurrentHp", &HealthSystem::CurrentHp);
  m.Field("invulnerable", &HealthSystem::invulnerable);
  m.Field("PlayerNames", &HealthSystem::PlayerNames);
}

int HealthSystem::Subscribe(Component& owner, Listener call) {
  HealthEvent& e = onHealthChange.get();
  int id = e.nextId++;
  e.subscribers.push_back({id, Ref(&owner), std::move(call)});
  return id;
}

// Called from inside a listener, this takes effect from the next announcement, as the running one
// works on its snapshot.
void HealthSystem::Unsubscribe(int id) {
  auto& subs = onHealthChange.get().subscribers;
  subs.erase(std::remove_if(subs.begin(), subs.end(), [id](auto& s) { return s.id == id; }),
             subs.end());
}

// Damage of 50 on 30 leaves 0. After that both this and AddHealth return early, so the dead are
// neither hit nor healed.
void HealthSystem::SubstractHealth(int damage) {
  if (damage <= 0 || dead()) return;
  CurrentHp = std::max(0, CurrentHp - damage);
  SendUpdateEvent();
}

void HealthSystem::AddHealth(int amount) {
  if (amount <= 0 || dead()) return;
  CurrentHp = std::min(MaxHp, CurrentHp + amount);
  SendUpdateEvent();
}

void HealthSystem::SendUpdateEvent() {
  float fraction = HpPercentage();
  GameObject* self = &gameObject();
  // A listener may subscribe or unsubscribe while it runs: call a snapshot.
  std::vector<Subscription> snapshot = onHealthChange.get().subscribers;
  for (auto& s : snapshot)
    if (s.owner && s.call) s.call(fraction, self);
}
