/*
 * Runs a level as a sequence of waves driven by health events. A death report reaches
 * OnHealthChange, which sends an enemy to EnemyDied and the hero to StartFailure. EnemyDied takes
 * the fallen out of the current wave and, once that is complete, moves currentWave on, reopens the
 * shared CombatArea bounds and releases the next enemies. Bounds are set before a wave starts, and
 * Update then tightens them as the hero walks in. Winning and losing are coroutines guarded by two
 * flags, so just one of them can start.
 */
#include "platform/kits/combat/enemy_wave_system.h"

#include <algorithm>

#include "platform/kits/combat/combat_area.h"
#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/health_system.h"
#include "platform/kits/combat/player_combat.h"
#include "platform/kits/combat/screen_fader.h"
#include "platform/kits/combat/slow_motion.h"
#include "platform/kits/combat/ui_manager.h"
#include "platform/render/render.h"

// Null references are skipped, so destroyed enemies count as beaten and an empty list is complete.
// An object without a HealthSystem counts as still standing and holds the wave open.
bool EnemyWave::complete() const {
  for (const Ref<GameObject>& e : EnemyList) {
    if (!e) continue;
    HealthSystem* h = e->GetComponent<HealthSystem>();
    if (!h || !h->dead()) return false;
  }
  return true;
}

void EnemyWaveSystem::Bind(MethodTable<EnemyWaveSystem>& m) {
  m.Add("ClaimStep", &EnemyWaveSystem::ClaimStep);
  m.Add("StartLevelComplete", &EnemyWaveSystem::StartLevelComplete);
  m.Field("enemyList", &EnemyWaveSystem::enemyList);
  m.Field("enemyPortraits", &EnemyWaveSystem::enemyPortraits);
  m.Field("slowMotionOnFinish", &EnemyWaveSystem::slowMotionOnFinish);
  m.Field("slowMotionDuration", &EnemyWaveSystem::slowMotionDuration, {Unit::Seconds, 0, 10});
  m.Field("loadLevelOnFinish", &EnemyWaveSystem::loadLevelOnFinish);
  m.Field("placeOnRelease", &EnemyWaveSystem::placeOnRelease);
  m.Field("currentWave", &EnemyWaveSystem::currentWave);
  m.Field("wavesFinished", &EnemyWaveSystem::wavesFinished);
  m.Field("levelCompleteStarted", &EnemyWaveSystem::levelCompleteStarted);
  m.Field("failureStarted", &EnemyWaveSystem::failureStarted);
}

void EnemyWaveSystem::Awake() { instance = Ref(this); }

void EnemyWaveSystem::OnEnable() {
  subscription_ = HealthSystem::Subscribe(
      *this, [this](float fraction, GameObject* fighter) { OnHealthChange(fraction, fighter); });
}

// Pairs with OnEnable through the stored id; a subscription left behind would keep a callback that
// captures this object.
void EnemyWaveSystem::OnDisable() { HealthSystem::Unsubscribe(subscription_); }

void EnemyWaveSystem::Start() { BeginLevel(); }

void EnemyWaveSystem::BeginLevel() {
  currentWave = 0;
  UpdateAreaBounds();
  StartWave(0);
}

void EnemyWaveSystem::UpdateAreaBounds() {
  if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) return;
  const EnemyWave& w = EnemyWaves[currentWave];
  CombatBounds& area = CombatArea::current.get();
  area.minX = w.areaMinX;
  area.maxX = w.areaMaxX;
  // The hero may still be outside the new area: its near edge follows him in (Update).
  if (PlayerCombat* p = PlayerCombat::instance.get().get()) {
    float x = p->transform().position().x;
    // Example: for an area starting at 10 with the hero at 8, minX becomes 7.5, so he is not
    // caught outside the new bounds.
    area.minX = std::min(area.minX, x - 0.5f);
    area.maxX = std::max(area.maxX, x + 0.5f);
  }
  area.minZ = areaMinZ;
  area.maxZ = areaMaxZ;
  OnAreaChanged(w);
}

// Closes the widened edges behind the hero, and returns early once both lie within the wave's own
// area.
void EnemyWaveSystem::Update() {
  if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) return;
  CombatBounds& area = CombatArea::current.get();
  const EnemyWave& w = EnemyWaves[currentWave];
  if (area.minX >= w.areaMinX && area.maxX <= w.areaMaxX) return;
  PlayerCombat* p = PlayerCombat::instance.get().get();
  if (!p) return;
  float x = p->transform().position().x;
  // The inner max lets the edge move forward but not back, and the outer min stops it at the
  // wave's limit. From 7.5, a hero at 9 pulls it to 8.5; at 10.5 or beyond it rests at 10.
  if (area.minX < w.areaMinX) area.minX = std::min(w.areaMinX, std::max(area.minX, x - 0.5f));
  if (area.maxX > w.areaMaxX) area.maxX = std::max(w.areaMaxX, std::min(area.maxX, x + 0.5f));
}

void EnemyWaveSystem::StartWave(int index) {
  if (index < 0 || index >= static_cast<int>(EnemyWaves.size())) return;
  if (!ReleasesWaveEnemies()) return;
  const EnemyWave& w = EnemyWaves[index];
  // They come in from the end of the area away from the hero.
  float heroX = (w.areaMinX + w.areaMaxX) * 0.5f;
  if (PlayerCombat* p = PlayerCombat::instance.get().get()) heroX = p->transform().position().x;
  // With no hero, heroX stays at the midpoint, the test is false and the enemies enter from the
  // minimum end.
  bool fromMax = heroX < (w.areaMinX + w.areaMaxX) * 0.5f;
  int k = 0;
  for (const Ref<GameObject>& e : w.EnemyList) {
    if (!e) continue;
    if (placeOnRelease) {
      float depth = areaMaxZ - areaMinZ;
      // Three depth lanes in rotation: with z from -2.5 to 2.5 they are -1.5, 0 and 1.5. The k-th
      // enemy also stands 1.3 further in than the one before, so the lanes do not stack bodies.
      float z = areaMinZ + depth * (0.2f + 0.3f * static_cast<float>(k % 3));
      float in = 1.5f + 1.3f * static_cast<float>(k);
      e->transform().SetPosition({fromMax ? w.areaMaxX - in : w.areaMinX + in, 0, z});
    }
    // Activation comes after placement because Fighter::OnEnable records its ground height from
    // the current position.
    e->SetActive(true);
    ++k;
  }
}

void EnemyWaveSystem::OnHealthChange(float fraction, GameObject* fighter) {
  if (!fighter) return;
  // The hook runs before the death handling, so overrides also see the blow that kills.
  OnFighterHurt(fraction, *fighter);
  if (fraction > 0) return;
  if (fighter->CompareTag("Enemy")) EnemyDied(*fighter);
  else if (fighter->CompareTag("Player")) StartFailure();
}

void EnemyWaveSystem::EnemyDied(GameObject& enemy) {
  if (wavesFinished || currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size()))
    return;
  EnemyWave& wave = EnemyWaves[currentWave];
  auto& list = wave.EnemyList;
  // Null entries go out together with the fallen enemy. An enemy that is not in this wave removes
  // nothing of its own.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Ref<GameObject>& e) { return !e || e.get() == &enemy; }),
             list.end());
  if (!wave.complete()) return;
  // Taken before currentWave moves on: with three waves needed, the win comes when index 2 is
  // cleared.
  bool lastNeeded = currentWave == WavesToFinishLevel() - 1;
  if (lastNeeded) StartLevelComplete();
  ++currentWave;
  bool allComplete = std::all_of(EnemyWaves.begin(), EnemyWaves.end(),
                                 [](const EnemyWave& w) { return w.complete(); });
  // Also wins when the remaining waves are already empty. If lastNeeded has started the win, the
  // flag makes this second call do nothing.
  if (allComplete) {
    StartLevelComplete();
  } else if (!levelCompleteStarted) {
    // A won level releases nobody more.
    UpdateAreaBounds();
    StartWave(currentWave);
  }
}

// The flag is set before the coroutine starts, so repeated calls are ignored. If the hero and the
// last enemy fall together, the death reported first decides the outcome.
void EnemyWaveSystem::StartLevelComplete() {
  if (levelCompleteStarted || failureStarted) return;
  levelCompleteStarted = true;
  StartCoroutine(LevelCompleteSequence());
}

void EnemyWaveSystem::StartFailure() {
  if (failureStarted || levelCompleteStarted) return;
  failureStarted = true;
  StartCoroutine(FailureSequence());
}

Routine EnemyWaveSystem::FinishWaves() {
  wavesFinished = true;
  if (PlayerCombat* p = PlayerCombat::instance.get().get()) p->celebrating = true;
  Camera* cam = Camera::main();
  SlowMotionEffect* slow = cam ? cam->GetComponent<SlowMotionEffect>() : nullptr;
  if (slowMotionOnFinish && slow && slow->isActiveAndEnabled()) {
    slow->StartSlowMotionEffect(slowMotionDuration);
    // Waits in real time, since a wait in game time would be stretched by the slow motion itself.
    co_await WaitForSecondsRealtime{slowMotionDuration};
  }
}

Routine EnemyWaveSystem::LevelCompleteSequence() {
  co_await FinishWaves();
  co_await WaitForSeconds{0.75f};
  if (UIManager* ui = UIManager::instance.get().get()) {
    if (ui->UI_fader) ui->UI_fader->FadeOut(0.8f);
    // The UI manager can go away during this wait, so it is looked up again afterwards.
    co_await WaitForSeconds{0.5f};
    if (UIManager* still = UIManager::instance.get().get())
      still->ShowMenu(combat_controls::LevelComplete, true);
  }
}

Routine EnemyWaveSystem::FailureSequence() {
  // Only enemies still alive cheer; the dead keep their pose.
  for (const Ref<Fighter>& f : Fighter::roster.get())
    if (f && !f->IsPlayer() && f->state != UNITSTATE::DEATH) f->celebrating = true;
  co_await WaitForSeconds{2.0f};
  if (UIManager* ui = UIManager::instance.get().get()) {
    if (ui->UI_fader) ui->UI_fader->FadeOut(1.3f);
    co_await WaitForSeconds{1.3f};
  }
  if (UIManager* ui = UIManager::instance.get().get()) {
    ui->CloseAllMenus();
    ui->ShowMenu(combat_controls::GameOver, true);
  }
}

// Removes the hero objects first, then loads the named scene, or shows the level-complete menu
// when no name is set.
void EnemyWaveSystem::ClaimStep() {
  for (GameObject* p : GameObject::FindGameObjectsWithTag("Player")) Destroy(p);
  if (!loadLevelOnFinish.empty()) {
    SceneManager::LoadScene(loadLevelOnFinish);
    return;
  }
  if (UIManager* ui = UIManager::instance.get().get())
    ui->ShowMenu(combat_controls::LevelComplete, true);
}
