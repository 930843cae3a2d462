#pragma once
// The enemies' director: switches every enemy AI off and on (pause, round introductions) and
// deals the attack tokens that limit how many enemies attack at once.
#include <vector>

#include "platform/engine/engine.h"

class EnemyAI;

class EnemyManager : public Behaviour {
 public:
  static inline RunStatic<Ref<EnemyManager>> instance{"EnemyManager.instance"};

  // ---- Scene data ----
  int maxAttackers = 2;

  // ---- Working state ----
  std::vector<Ref<EnemyAI>> attackers;

  static void Bind(MethodTable<EnemyManager>& m);
  void Awake() override;

  void DisableAllEnemyAI();
  void EnableAllEnemyAI();
  // Every enemy AI on an active object.
  static std::vector<EnemyAI*> ActiveEnemies();

  bool RequestToken(EnemyAI& enemy);
  void ReturnToken(EnemyAI& enemy);
  int attackersNow();
};
