/*
 * Registers the component classes of both fight modes with the engine in one call. It holds no
 * state and no logic of its own.
 */
#include "fight/fight_types.h"

#include "fight/axe_buttons.h"
#include "fight/beu_panels_manager.h"
#include "fight/beu_wave_system.h"
#include "fight/disable_ragdoll.h"
#include "fight/enemy_shooting.h"
#include "fight/explosions.h"
#include "fight/fight_menu_buttons.h"
#include "fight/opponent_spawn_point.h"
#include "fight/projectile.h"
#include "fight/ring_panels_manager.h"
#include "fight/throw_controller.h"
#include "fight/ui_finder.h"
#include "fight/ui_hud_health_bar.h"
#include "fight/victory_anim_event.h"
#include "fight/weapon_script.h"

// A new fight component needs its header included above and a line here. Components with an empty
// Bind, such as dummyExplosion, are listed too, while plain data such as BEU_Levels is not a
// component and stays out.
void RegisterFightTypes() {
  RegisterType<BEU_PanelsManager>();
  RegisterType<BEU_WaveSystem>();
  RegisterType<FightMenuButtons>();
  RegisterType<OpponentSpawnPoint>();
  RegisterType<EnemySpawn>();
  RegisterType<Ring_PanelsManager>();
  RegisterType<UIFinder>();
  RegisterType<UIHUDHealthBar>();
  RegisterType<VictoryAnimEvent>();
  RegisterType<Enemy_Shooting>();
  RegisterType<Projectile>();
  RegisterType<ProjectileSpawnPos>();
  RegisterType<disableRagdoll>();
  RegisterType<ExplosionRadius>();
  RegisterType<dummyExplosion>();
  RegisterType<COLIDING_SCRIPT1>();
  RegisterType<ThrowController>();
  RegisterType<WeaponScript>();
  RegisterType<AxeButtons>();
}
