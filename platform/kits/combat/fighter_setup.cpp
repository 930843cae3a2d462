/*
 * Builds heroes and enemies from plain objects and holds their default moves. MakePlayer and
 * MakeEnemy follow one order: tag, health, fighter component, moves, animator, hurt box. The moves
 * must be in place before the animator, whose controller is built from them; when they change
 * later, RebuildAnimator has to be called.
 */
#include "platform/kits/combat/fighter_setup.h"

#include "platform/physics/collider.h"

namespace combat_setup {
namespace {
AttackData Move(const char* name, UNITSTATE state, float startup, float active, float recovery,
                int damage, float knockback, float hitStun, bool knockDown) {
  AttackData a;
  a.name = name;
  a.state = state;
  a.startup = startup;
  a.active = active;
  a.recovery = recovery;
  a.damage = damage;
  a.knockback = knockback;
  a.hitStun = hitStun;
  a.knockDown = knockDown;
  // Knock-down blows freeze both sides longer, 0.09 s against 0.05 s.
  a.hitStop = knockDown ? 0.09f : 0.05f;
  return a;
}

// The collider is assigned after the fighter component was added, so an OnEnable that has already
// run could not size it; the same settings are applied here.
void AddHurtBox(GameObject& object, Fighter& fighter) {
  auto& box = object.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.center = fighter.hurtBoxCenter;
  box.size = fighter.hurtBoxSize;
  fighter.hurtCollider = Ref(&box);
}

void AddAnimator(GameObject& object, Fighter& fighter, const std::vector<const AttackData*>& moves) {
  auto& animator = object.AddComponent<UnitAnimator>();
  animator.SetController(UnitAnimator::BuildController(moves));
  fighter.animator = Ref(&animator);
}
}  // namespace

std::vector<AttackData> DefaultPunchCombo() {
  // Punch1 stuns for 0.35 s. If Punch2 follows directly, its box opens 0.08 + 0.16 + 0.08 = 0.32 s
  // after Punch1's did, while the target is still stunned.
  return {Move("Punch1", UNITSTATE::PUNCH, 0.08f, 0.08f, 0.16f, 8, 0.8f, 0.35f, false),
          Move("Punch2", UNITSTATE::PUNCH, 0.08f, 0.08f, 0.18f, 10, 1.0f, 0.38f, false),
          Move("Punch3", UNITSTATE::PUNCH, 0.12f, 0.10f, 0.30f, 16, 4.0f, 0.5f, true)};
}

std::vector<AttackData> DefaultKickCombo() {
  auto k1 = Move("Kick1", UNITSTATE::KICK, 0.12f, 0.10f, 0.22f, 12, 1.5f, 0.4f, false);
  k1.hitBoxOffset = {1.0f, 0.8f, 0};
  k1.hitBoxSize = {1.2f, 0.6f, 0.9f};
  auto k2 = Move("Kick2", UNITSTATE::KICK, 0.14f, 0.10f, 0.32f, 18, 4.5f, 0.5f, true);
  k2.hitBoxOffset = {1.0f, 0.8f, 0};
  k2.hitBoxSize = {1.3f, 0.7f, 0.9f};
  return {k1, k2};
}

// The times add up to 0.6 s, and StartMove derives the jump's lift from the move's length, so
// changing them also changes how high the hero jumps.
AttackData DefaultJumpAttack() {
  auto j = Move("JumpKick", UNITSTATE::JUMPKICK, 0.2f, 0.25f, 0.15f, 20, 4.5f, 0.5f, true);
  j.hitBoxOffset = {0.9f, 1.0f, 0};
  j.hitBoxSize = {1.3f, 1.4f, 1.0f};
  return j;
}

AttackData DefaultEnemyPunch() {
  auto a = Move("EnemyPunch", UNITSTATE::PUNCH, 0.35f, 0.10f, 0.40f, 6, 1.0f, 0.35f, false);
  a.hitBoxOffset = {0.8f, 1.0f, 0};
  return a;
}

PlayerCombat& MakePlayer(GameObject& object, int hp) {
  // TestHits skips fighters with an equal tag, so the tag decides who can hurt whom.
  object.tag = "Player";
  auto& health = object.AddComponent<HealthSystem>();
  health.MaxHp = health.CurrentHp = hp;
  auto& player = object.AddComponent<PlayerCombat>();
  player.health = Ref(&health);
  player.punchCombo = DefaultPunchCombo();
  player.kickCombo = DefaultKickCombo();
  player.jumpAttack = DefaultJumpAttack();
  AddAnimator(object, player, player.AllMoves());
  AddHurtBox(object, player);
  return player;
}

EnemyAI& MakeEnemy(GameObject& object, int hp, std::vector<AttackData> attacks) {
  object.tag = "Enemy";
  auto& health = object.AddComponent<HealthSystem>();
  health.MaxHp = health.CurrentHp = hp;
  auto& enemy = object.AddComponent<EnemyAI>();
  enemy.health = Ref(&health);
  // Filled in before AllMoves, so the enemy has a move and the animator a state for it.
  if (attacks.empty()) attacks.push_back(DefaultEnemyPunch());
  enemy.attacks = std::move(attacks);
  AddAnimator(object, enemy, enemy.AllMoves());
  AddHurtBox(object, enemy);
  return enemy;
}

void RebuildAnimator(Fighter& fighter) {
  if (!fighter.animator) return;
  std::vector<const AttackData*> moves;
  // A fighter of another type leaves the list empty, and the controller is then built without
  // moves.
  if (auto* p = dynamic_cast<PlayerCombat*>(&fighter)) moves = p->AllMoves();
  else if (auto* e = dynamic_cast<EnemyAI*>(&fighter)) moves = e->AllMoves();
  fighter.animator->SetController(UnitAnimator::BuildController(moves));
}

}  // namespace combat_setup
