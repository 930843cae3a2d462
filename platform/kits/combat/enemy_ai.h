#pragma once
// An enemy fighter's mind. It closes in to its mid-range distance and waits there; when the
// enemy manager hands it an attack token it steps in and attacks, then backs off and gives
// the token back. A hit or a knock-down also gives the token back, so only a few enemies
// attack at once and a crowd stays fair and readable.
#include <string>
#include <vector>

#include "platform/kits/combat/fighter.h"

class EnemyAI : public Fighter {
 public:
  // The enemy most recently released into the fight.
  static inline RunStatic<Ref<EnemyAI>> instance{"EnemyAI.instance"};

  enum class TACTIC { WAIT = 0, ENGAGE = 1, ATTACK = 2, BACKOFF = 3 };

  // ---- Scene data ----
  std::string enemyName = "Enemy";
  std::string portrait;  // its HUD portrait (a sprite name)
  bool enableAI = true;
  std::vector<AttackData> attacks;  // used in turn
  float midRangeDistance = 3.0f;    // where it waits for its turn
  float attackRange = 1.2f;         // how close it steps in to strike
  float attackInterval = 1.2f;      // seconds between its attacks, at least
  float backOffTime = 0.8f;
  float reactionTime = 0.25f;  // before the first attack after it is free
  // Seconds it holds back once its AI is switched on: the hero gets the controls at that
  // moment and must have time to use them.
  float releaseDelay = 1.2f;
  float laneOffset = 0;        // its place across the depth while waiting (set on release)

  // ---- Working state ----
  TACTIC tactic = TACTIC::WAIT;
  bool hasToken = false;
  int attackIndex = 0;

  static void Bind(MethodTable<EnemyAI>& m);

  void OnEnable() override;
  void OnDisable() override;
  void Think() override;
  void OnMoveEnded() override;
  void OnHitTaken(const DamageObject&) override;
  void OnDeath() override;
  // Fresh off the ground it does not strike while it cannot be struck.
  void OnStoodUp() override;

  // Stops what the enemy is doing and hands back its token; it stays where it is.
  void StopActions();
  // Clears the fallen body away.
  void DeathFinished();
  std::vector<const AttackData*> AllMoves() const;

 private:
  Fighter* Target() const;
  // Its place in the queue of enemies waiting on that side of the hero.
  int WaitSlot(float side, float heroX) const;
  void GiveBackToken();
  float cooldown_ = 0;
  float tacticTimer_ = 0;
  bool wasEnabled_ = false;
};
