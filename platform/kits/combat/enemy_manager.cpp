/*
 * Limits how many enemies attack at once by handing out tokens and listing their holders. An enemy
 * asks through RequestToken and gives back through ReturnToken, while its own hasToken flag
 * decides whether its entry still counts. The manager can also switch the AI of the whole roster
 * off and on.
 */
#include "platform/kits/combat/enemy_manager.h"

#include <algorithm>

#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/fighter.h"

void EnemyManager::Bind(MethodTable<EnemyManager>& m) {
  m.Add("DisableAllEnemyAI", &EnemyManager::DisableAllEnemyAI);
  m.Add("EnableAllEnemyAI", &EnemyManager::EnableAllEnemyAI);
  m.Field("maxAttackers", &EnemyManager::maxAttackers, {Unit::Count, 0, 100});
}

void EnemyManager::Awake() { instance = Ref(this); }

std::vector<EnemyAI*> EnemyManager::ActiveEnemies() {
  std::vector<EnemyAI*> out;
  for (const Ref<Fighter>& f : Fighter::roster.get())
    if (auto* e = dynamic_cast<EnemyAI*>(f.get())) out.push_back(e);
  return out;
}

void EnemyManager::DisableAllEnemyAI() {
  for (EnemyAI* e : ActiveEnemies()) {
    e->enableAI = false;
    // StopActions calls back into ReturnToken, which edits attackers; the loop walks a separate
    // list, so that is fine.
    e->StopActions();
  }
}

void EnemyManager::EnableAllEnemyAI() {
  for (EnemyAI* e : ActiveEnemies()) e->enableAI = true;
}

// Drops stale entries before counting, so a grant lasts only if the caller sets hasToken as soon
// as RequestToken returns true.
int EnemyManager::attackersNow() {
  attackers.erase(std::remove_if(attackers.begin(), attackers.end(),
                                 [](const Ref<EnemyAI>& e) { return !e || !e->hasToken; }),
                  attackers.end());
  return static_cast<int>(attackers.size());
}

bool EnemyManager::RequestToken(EnemyAI& enemy) {
  if (enemy.hasToken) return true;
  if (attackersNow() >= maxAttackers) return false;
  attackers.push_back(Ref(&enemy));
  return true;
}

void EnemyManager::ReturnToken(EnemyAI& enemy) {
  attackers.erase(std::remove_if(attackers.begin(), attackers.end(),
                                 [&](const Ref<EnemyAI>& e) { return !e || e.get() == &enemy; }),
                  attackers.end());
}
