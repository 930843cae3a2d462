/*
 * Passes the combat kit's component classes to RegisterType in a single call. Fighter has no line
 * of its own here, since EnemyAI takes over its bindings through Inherit<Fighter>() in its Bind.
 */
#include "platform/kits/combat/combat_kit_types.h"

#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "platform/kits/combat/fighter_pose.h"
#include "platform/kits/combat/player_combat.h"
#include "platform/kits/combat/slow_motion.h"
#include "platform/kits/combat/screen_fader.h"
#include "platform/kits/combat/ui_manager.h"

void RegisterCombatKitTypes() {
  RegisterType<HealthSystem>();
  RegisterType<UnitAnimator>();
  RegisterType<FighterPose>();
  RegisterType<PlayerCombat>();
  RegisterType<EnemyAI>();
  RegisterType<EnemyManager>();
  RegisterType<EnemyWaveSystem>();
  RegisterType<UIManager>();
  RegisterType<ScreenFader>();
  RegisterType<SlowMotionEffect>();
}
