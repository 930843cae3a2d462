// The fight: one frame with the hero, ten enemies in combat and the HUD (goal: at most
// 150 us headless), and a whole beat 'em up level played by the test pilot (goal: at least
// 300 times faster than real time).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/pilot/pilot.h"
#include "app/runner/game_host.h"
#include "bench/bench_host.h"
#include "fight/enemy_shooting.h"
#include "fight/projectile.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "platform/kits/combat/player_combat.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {

// The fight scene at `level` in beat 'em up mode, past its first frame.
void OpenFight(runner::GameHost& host, int level) {
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::BeatEmUp);
  Prefs::SetInt(keys::LevelUnlocked, level);
  BEU_Mission_Selection::levelSelected = level;
  OpenScene(host, scene_id::FightScene);
}

void BM_FightFrameTenEnemies(benchmark::State& state) {
  runner::GameHost host(BenchHostOptions());
  Runtime& rt = host.runtime();
  OpenFight(host, 30);
  // Ten enemies around the hero, four of them gunmen firing twice a second, nobody able to
  // fall: the fight goes on for ever.
  PlayerCombat& hero = *PlayerCombat::instance.get();
  hero.health->invulnerable = true;
  hero.health->MaxHp = hero.health->CurrentHp = 1 << 30;
  int released = 0, gunmen = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (EnemyWave& w : EnemyWaveSystem::instance->EnemyWaves) {
      for (auto& e : w.EnemyList) {
        if (!e || e->activeSelf() || released >= 10) continue;
        auto* gun = e->GetComponent<Enemy_Shooting>();
        if ((pass == 0) != (gun != nullptr) || (gun && gunmen >= 4)) continue;
        if (gun) gun->shootDelay = 0.5f, ++gunmen;
        float side = released % 2 ? -1.0f : 1.0f;
        e->transform().SetPosition({hero.transform().position().x + side * (2.0f + 0.5f * released), 0,
                                    0.3f * static_cast<float>(released % 3)});
        e->SetActive(true);
        e->GetComponent<HealthSystem>()->invulnerable = true;
        ++released;
      }
    }
  }
  for (int i = 0; i < 120; ++i) host.Frame();  // into combat
  int hitsBefore = hero.hitsLanded;
  for (auto _ : state) host.Frame();
  int fighting = 0;
  for (EnemyAI* e : FindObjectsOfType<EnemyAI>()) fighting += e->isActiveAndEnabled() ? 1 : 0;
  state.counters["enemies"] = fighting;
  state.counters["gunmen"] = gunmen;
  state.counters["bullets_flying"] = static_cast<double>(FindObjectsOfType<Projectile>().size());
  state.counters["hero_hits"] = hero.hitsLanded - hitsBefore;
  (void)rt;
}
BENCHMARK(BM_FightFrameTenEnemies)->Unit(benchmark::kMicrosecond);

void BM_PilotPlaysLevel(benchmark::State& state) { PilotPlays(state, OpenFight, 900); }
BENCHMARK(BM_PilotPlaysLevel)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
