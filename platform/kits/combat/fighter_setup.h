#pragma once
// Putting a fighter together on an object: its health, its fighter component, and an
// animator whose states match its moves. Scene builders and tests use the same steps.
#include <vector>

#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/player_combat.h"

namespace combat_setup {

// The hero's moves when a level gives none: a three-punch combo (the last one knocks down),
// a two-kick combo and a jump kick that knocks down.
std::vector<AttackData> DefaultPunchCombo();
std::vector<AttackData> DefaultKickCombo();
AttackData DefaultJumpAttack();
// One plain punch for an enemy.
AttackData DefaultEnemyPunch();

// Tags the object "Player", adds HealthSystem (hp), PlayerCombat with the default moves,
// its UnitAnimator and its hurt box (a trigger BoxCollider).
PlayerCombat& MakePlayer(GameObject& object, int hp);
// Tags the object "Enemy", adds HealthSystem (hp), EnemyAI with these attacks (the default
// punch when empty) and its UnitAnimator.
EnemyAI& MakeEnemy(GameObject& object, int hp, std::vector<AttackData> attacks = {});
// Builds the animator's controller again after the moves changed.
void RebuildAnimator(Fighter& fighter);

}  // namespace combat_setup
