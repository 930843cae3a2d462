/*
 * Runs an enemy as a cycle: WAIT in a queue at mid range, ENGAGE once a token is granted, ATTACK
 * while the move plays, BACKOFF, then WAIT again. Think does the walking and most of the changes
 * of tactic, while the hooks for a move ending, a hit, standing up and death cut in between.
 * EnemyManager counts holders by hasToken, so a token goes back through GiveBackToken, which
 * clears the flag and tells the manager together.
 */
#include "platform/kits/combat/enemy_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/player_combat.h"

namespace {
constexpr float kEngageGiveUp = 3.0f;  // seconds an enemy may chase before it waits again
constexpr float kDeathHideDelay = 2.0f;
constexpr float kSlotSpacing = 1.0f;
// Turns a distance into a walk input: zero inside the dead zone, full from 0.6 units on. With a
// dead zone of 0.2, a delta of 0.3 gives 0.5 and -2 gives -1.
float Intent(float delta, float deadZone) {
  if (std::abs(delta) < deadZone) return 0;
  return Mathf::Clamp(delta / 0.6f, -1.0f, 1.0f);
}
}  // namespace

void EnemyAI::Bind(MethodTable<EnemyAI>& m) {
  m.Inherit<Fighter>();
  m.Add("StopActions", &EnemyAI::StopActions);
  m.Add("DeathFinished", &EnemyAI::DeathFinished);
  m.Field("enemyName", &EnemyAI::enemyName);
  m.Field("portrait", &EnemyAI::portrait);
  m.Field("enableAI", &EnemyAI::enableAI);
  m.Field("midRangeDistance", &EnemyAI::midRangeDistance, {Unit::Metres, 0, 50});
  m.Field("attackRange", &EnemyAI::attackRange, {Unit::Metres, 0, 50});
  m.Field("attackInterval", &EnemyAI::attackInterval, {Unit::Seconds, 0, 60});
  m.Field("releaseDelay", &EnemyAI::releaseDelay, {Unit::Seconds, 0, 60});
  m.Field("tactic", &EnemyAI::tactic);
  m.Field("hasToken", &EnemyAI::hasToken);
}

std::vector<const AttackData*> EnemyAI::AllMoves() const {
  std::vector<const AttackData*> out;
  for (auto& a : attacks) out.push_back(&a);
  return out;
}

void EnemyAI::OnEnable() {
  Fighter::OnEnable();
  instance = Ref(this);
  cooldown_ = reactionTime;
  wasEnabled_ = false;
}

void EnemyAI::OnDisable() {
  GiveBackToken();
  Fighter::OnDisable();
  if (instance.get() == Ref<EnemyAI>(this)) {
    instance = Ref<EnemyAI>();
    // The loop does not stop at the first match, so the last other enemy in the roster becomes the
    // instance; with none left it stays empty.
    for (EnemyAI* other : EnemyManager::ActiveEnemies())
      if (other != this) instance = Ref(other);
  }
}

Fighter* EnemyAI::Target() const {
  PlayerCombat* p = PlayerCombat::instance.get().get();
  if (!p || !p->isActiveAndEnabled() || p->state == UNITSTATE::DEATH) return nullptr;
  return p;
}

// Does nothing without a token, so overlapping callers such as a hit followed by death are
// harmless.
void EnemyAI::GiveBackToken() {
  if (!hasToken) return;
  hasToken = false;
  if (EnemyManager::instance) EnemyManager::instance->ReturnToken(*this);
}

void EnemyAI::StopActions() {
  GiveBackToken();
  StopMove();
  tactic = TACTIC::WAIT;
  cooldown_ = reactionTime;
}

void EnemyAI::Think() {
  Fighter* target = Target();
  if (!enableAI || !target) {
    GiveBackToken();
    if (!busy()) Walk(0, 0);
    wasEnabled_ = enableAI;
    return;
  }
  // The first pass after the AI is switched on raises the cooldown to at least releaseDelay: the
  // 0.25 s set by OnEnable becomes 1.2 s with the defaults.
  if (!wasEnabled_) {
    wasEnabled_ = true;
    tactic = TACTIC::WAIT;
    cooldown_ = std::max(cooldown_, releaseDelay);
  }
  float dt = this->dt();
  // Both timers run down before the busy check, so time spent busy counts towards them.
  cooldown_ -= dt;
  tacticTimer_ -= dt;
  if (busy()) return;

  Vector3 me = position(), him = target->position();
  float side = me.x <= him.x ? -1.0f : 1.0f;  // which side of the hero this enemy keeps to
  float dx = std::abs(him.x - me.x), dz = him.z - me.z;
  auto walkTo = [&](float x, float z, float deadZone) {
    Walk(Intent(x - me.x, deadZone), Intent(z - me.z, deadZone));
    FaceTowards(him);
  };

  switch (tactic) {
    case TACTIC::WAIT: {
      // Those waiting on the same side queue outward, a step apart, so they never stand in
      // one another's outline on the side-on screen.
      int slot = WaitSlot(side, him.x);
      float lane = laneOffset + (slot % 2 == 1 ? 0.6f : 0.0f);
      // With the default distance of 3, slot 0 stands 3 units from the hero and slot 1 stands 4
      // units away, shifted 0.6 in depth.
      walkTo(him.x + side * (midRangeDistance + kSlotSpacing * static_cast<float>(slot)), him.z + lane, 0.2f);
      if (cooldown_ <= 0) {
        EnemyManager* manager = EnemyManager::instance.get().get();
        // A refusal leaves the cooldown spent, so the enemy asks again on its next free pass.
        // Without a manager it engages with no token at all.
        hasToken = manager ? manager->RequestToken(*this) : false;
        if (hasToken || !manager) {
          tactic = TACTIC::ENGAGE;
          tacticTimer_ = kEngageGiveUp;
        }
      }
      break;
    }
    case TACTIC::ENGAGE:
      if (dx <= attackRange && std::abs(dz) < 0.45f && !attacks.empty()) {
        FaceTowards(him);
        // The index moves on only when StartMove accepts, so a refused move is tried again rather
        // than skipped.
        const AttackData& a = attacks[attackIndex % attacks.size()];
        if (StartMove(a)) {
          ++attackIndex;
          tactic = TACTIC::ATTACK;
        }
      } else if (tacticTimer_ <= 0) {
        GiveBackToken();
        tactic = TACTIC::WAIT;
        cooldown_ = attackInterval * 0.5f;
      } else {
        // Aims inside the strike distance, 0.84 units for a range of 1.2, so that stopping short
        // by the 0.1 dead zone still leaves the hero in reach.
        walkTo(him.x + side * attackRange * 0.7f, him.z, 0.1f);
      }
      break;
    case TACTIC::ATTACK:
      tactic = TACTIC::BACKOFF;  // the move ended without OnMoveEnded (it was cut short)
      tacticTimer_ = backOffTime;
      break;
    case TACTIC::BACKOFF:
      if (tacticTimer_ <= 0) tactic = TACTIC::WAIT;
      else walkTo(him.x + side * (midRangeDistance + 1), me.z, 0.2f);
      break;
  }
}

// Counts only waiting enemies on the same side that come earlier in the roster, so no two share a
// slot and those behind move up when one leaves to engage.
int EnemyAI::WaitSlot(float side, float heroX) const {
  int slot = 0;
  for (const Ref<Fighter>& f : roster.get()) {
    if (f.get() == this) break;  // the earlier ones in the roster queue first
    auto* other = dynamic_cast<EnemyAI*>(f.get());
    if (!other || !other->enableAI || other->state == UNITSTATE::DEATH || other->tactic != TACTIC::WAIT) continue;
    float otherSide = other->position().x <= heroX ? -1.0f : 1.0f;
    if (otherSide == side) ++slot;
  }
  return slot;
}

void EnemyAI::OnMoveEnded() {
  GiveBackToken();
  tactic = TACTIC::BACKOFF;
  tacticTimer_ = backOffTime;
  // The cooldown runs during the back-off too: of the default 1.2 s, 0.8 s pass while retreating
  // and about 0.4 s while waiting.
  cooldown_ = attackInterval;
}

void EnemyAI::OnHitTaken(const DamageObject&) {
  GiveBackToken();
  tactic = TACTIC::WAIT;
  // Taking the larger value means a hit can lengthen the wait but never shorten it.
  cooldown_ = std::max(cooldown_, reactionTime + 0.3f);
}

void EnemyAI::OnStoodUp() {
  tactic = TACTIC::WAIT;
  cooldown_ = std::max(cooldown_, invulnerableAfterStandUp + reactionTime);
}

void EnemyAI::OnDeath() {
  GiveBackToken();
  Invoke("DeathFinished", kDeathHideDelay);
}

void EnemyAI::DeathFinished() { gameObject().SetActive(false); }
