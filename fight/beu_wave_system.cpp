/*
 * Runs a fight scene from level start to claim. BeginLevel rewrites the wave list and hands it to
 * the base EnemyWaveSystem; once the waves are won, LevelCompleteSequence brings up the skin panel
 * and the claim button, and ClaimStep swaps that panel for the result menu. The saved career
 * selection decides at several of these steps whether ring or beat 'em up rules apply. The panel
 * controller is shared through a static reference, so code here looks it up when needed and copes
 * with its absence. Hits also shake the camera through an offset that Update adds and takes back.
 */
#include "fight/beu_wave_system.h"

#include <utility>

#include "fight/beu_panels_manager.h"
#include "fight/ui_finder.h"
#include "fight/ui_hud_health_bar.h"
#include "hero/hero_look.h"
#include "hero/player_look.h"
#include "hero/selection_controller.h"
#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/ui_manager.h"
#include "platform/physics/collider.h"
#include "shell/global_game_settings.h"
#include "shell/main_menu_script.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "world/camera_follow.h"

namespace {
// An unset reference is skipped, so a scene may leave optional panels and cameras unassigned.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
int Level() { return BEU_Mission_Selection::levelSelected; }
bool RingMode() { return Prefs::GetInt(keys::CareerSelection) == mode::careerSelection::RingFight; }
BEU_PanelsManager* Panels() { return BEU_PanelsManager::instance.get().get(); }
}  // namespace

void BEU_WaveSystem::Bind(MethodTable<BEU_WaveSystem>& m) {
  m.Inherit<EnemyWaveSystem>();
  m.Field("gameCamera", &BEU_WaveSystem::gameCamera);
  m.Field("successCamera", &BEU_WaveSystem::successCamera);
  m.Field("levelPlayer", &BEU_WaveSystem::levelPlayer);
}

// Levels count from 1, so level 1 reads rules[0]. Level 0 or a level past the list gets the
// defaults; that entry is static so the returned reference stays valid after the call.
const BEU_LevelRules& BEU_Levels::Of(int level) const {
  static const BEU_LevelRules kUnlisted;
  return level >= 1 && level <= static_cast<int>(rules.size()) ? rules[static_cast<size_t>(level - 1)] : kUnlisted;
}

void BEU_Levels::Exchange(int level, std::vector<EnemyWave>& waves) const {
  // The definitions trade places; the stretch of stage each place is fought on stays.
  for (auto [a, b] : Of(level).exchanges) {
    // Pairs are zero-based and applied in order, each on the result of the one before: {0,1} then
    // {1,2} turns A B C into B A C, then B C A.
    if (a < 0 || b < 0 || a >= static_cast<int>(waves.size()) || b >= static_cast<int>(waves.size())) continue;
    std::swap(waves[a].EnemyList, waves[b].EnemyList);
    std::swap(waves[a].name, waves[b].name);
  }
}

int BEU_WaveSystem::WavesToFinishLevel() const { return levels.Waves(Level()); }

bool BEU_WaveSystem::ReleasesWaveEnemies() const { return !RingMode(); }

void BEU_WaveSystem::BeginLevel() {
  int level = Level();
  Debug::Log("color=red>Level:</color>" + std::to_string(level));
  Debug::Log("Coins:::" + std::to_string(MainMenu_Script::coinsMainMenu.get()));
  BEU_PanelsManager* panels = Panels();
  if (panels && panels->victoryAnim) {
    panels->victoryAnim->set_enabled(false);
    panels->victoryAnim->gameObject().SetActive(false);
  }
  if (panels) {
    Show(panels->sunWheel, levels.SunWheel(level));
  }
  bool ring = RingMode();
  if (!ring) {
    levels.Exchange(level, EnemyWaves);
  } else {
    // The ring's one wave is its drawn opponent, released by the round introduction.
    EnemyWave wave = EnemyWaves.empty() ? EnemyWave{} : EnemyWaves.front();
    // The copied wave keeps its area and name and loses only its enemies. If UIFinder::index falls
    // outside enemyList, the wave stays empty.
    wave.EnemyList.clear();
    int i = UIFinder::index;
    if (i >= 0 && i < static_cast<int>(enemyList.size())) wave.EnemyList.push_back(enemyList[i]);
    EnemyWaves = {wave};
  }
  if (panels) panels->ShowSmallBanner();
  Debug::Log("<color=red>level:</color>" + std::to_string(level));
  if (panels && panels->levelNo) panels->levelNo->text = "Level : " + std::to_string(level);
  GlobalGameSettings::currentLevelId = level;
  // A new level starts on a clear screen with the HUD up.
  if (UIManager* ui = UIManager::instance.get().get()) {
    if (!ring) {
      ui->ShowMenu("HUD", true);
      ui->ShowMenu("Hint", false);
      ui->ShowMenu("PauseButton", false);
      if (ui->playerHealthBar) ui->playerHealthBar->SetActive(true);
      if (ui->enemyHealthBar) ui->enemyHealthBar->SetActive(true);
    }
    if (ui->UI_fader && ui->UI_fader->alpha > 0) ui->UI_fader->FadeIn(0.5f);
  }
  // The base start comes last because EnemyWaves must already hold the exchanged list or the
  // ring's single wave.
  EnemyWaveSystem::BeginLevel();
}

// With a UIManager the skin panel opens 1.25 seconds after FinishWaves ends (0.75 + 0.5). The
// claim button follows 7 seconds later, or 11.5 (7 + 2.5 + 2) when rewardSuccess is set and the
// new skin is shown off first.
Routine BEU_WaveSystem::LevelCompleteSequence() {
  co_await FinishWaves();
  co_await WaitForSeconds{0.75f};
  if (UIManager* ui = UIManager::instance.get().get()) {
    if (ui->UI_fader) ui->UI_fader->FadeOut(0.8f);
    co_await WaitForSeconds{0.5f};
  }
  BEU_PanelsManager* panels = Panels();
  if (!panels) co_return;
  if (RingMode()) {
    Show(panels->PlayerTextureFillPanel, false);
    if (!panels->rewardSuccess) Show(panels->claimBtn, false);
    co_return;
  }
  Show(panels->PlayerTextureFillPanel, true);
  Debug::Log("<color=white>Current Level: </color>" + std::to_string(Level()));
  panels->CheckTextureForFill();
  if (UIHUDHealthBar::instance) UIHUDHealthBar::instance->SetPlayerPortraitAndName();
  co_await WaitForSeconds{7.0f};
  // The controller may have gone during the wait, so it is fetched again instead of using the old
  // pointer; without one the sequence ends.
  if (!(panels = Panels())) co_return;
  if (!panels->rewardSuccess) {
    Show(panels->claimBtn, true);
    co_return;
  }
  co_await WaitForSeconds{2.5f};
  if (!(panels = Panels())) co_return;
  if (PlayerLook* look = PlayerLook::instance.get().get()) {
    int skin = Prefs::GetInt(keys::Players(SelectionController::checkPlayerSkinCost));
    // A saved skin number outside this look's materials leaves the current texture on the hero.
    if (skin >= 0 && skin < static_cast<int>(look->PlayerMaterial.size()))
      hero_look::PutTexture(look->PlayerMesh, look->PlayerMaterial[skin]);
  }
  Show(panels->PlayerTextureFillPanel, false);
  Show(panels->fader, false);
  Show(panels->touchScreen, false);
  Show(gameCamera, false);
  Show(successCamera, true);
  Show(levelPlayer, false);
  co_await WaitForSeconds{2.0f};
  if (!(panels = Panels())) co_return;
  Show(panels->claimBtn, true);
  // Cleared once the award has been shown, so the flag does not carry over into the next
  // completion.
  panels->rewardSuccess = false;
}

Routine BEU_WaveSystem::FailureSequence() {
  // In the ring a knock-out is counted by the HUD, which decides the round itself.
  if (RingMode()) co_return;
  co_await EnemyWaveSystem::FailureSequence();
  if (BEU_PanelsManager* panels = Panels()) panels->ShowFailAd();
}

// Update also relies on the camera found here, so hits cause no shake until an area has opened. A
// wave without an area or a BoxCollider leaves the previous camera bound in force.
void BEU_WaveSystem::OnAreaChanged(const EnemyWave& wave) {
  if (!camera_) camera_ = Ref(FindObjectOfType<CameraFollow>());
  CameraFollow* camera = camera_.get();
  if (!camera || !wave.area) return;
  if (auto* box = wave.area->GetComponent<BoxCollider>()) {
    camera->CurrentAreaCollider = Ref(box);
    camera->UseWaveAreaCollider = true;
  }
}

// A new hit restarts the timer and replaces the size; shakes do not add up.
void BEU_WaveSystem::OnFighterHurt(float, GameObject& fighter) {
  shake_ = 0.12f;
  shakeSize_ = fighter.CompareTag("Player") ? 0.12f : 0.06f;
}

void BEU_WaveSystem::Update() {
  EnemyWaveSystem::Update();
  CameraFollow* camera = camera_.get();
  if (!camera || (shake_ <= 0 && shakeOffset_.sqrMagnitude() == 0)) return;
  // Last frame's nudge is taken out before a new one goes in, so offsets set by others survive and
  // the camera does not drift.
  camera->AdditionalOffset = camera->AdditionalOffset - shakeOffset_;
  shakeOffset_ = Vector3();
  if (shake_ > 0) {
    // Unscaled time lets the shake fade at the same pace when the game is slowed or paused.
    shake_ -= Time::unscaledDeltaTime();
    // The size shrinks linearly with the time left. For a hero hit and a 0.03 second frame, shake_
    // drops from 0.12 to 0.09 and s is 0.12 * 0.09 / 0.12 = 0.09, giving 0.09 sideways and 0.045
    // down. The clamp makes the last nudge zero, after which Update returns early.
    float s = shakeSize_ * std::max(0.0f, shake_) / 0.12f;
    // Alternating frames, so the nudge reads as a jolt and settles back where it was.
    float sign = (Time::frameCount() % 2) ? 1.0f : -1.0f;
    shakeOffset_ = {sign * s, -0.5f * s, 0};
    camera->AdditionalOffset = camera->AdditionalOffset + shakeOffset_;
  }
}

void BEU_WaveSystem::ClaimStep() {
  UIManager* ui = UIManager::instance.get().get();
  BEU_PanelsManager* panels = Panels();
  if (panels) Show(panels->PlayerTextureFillPanel, false);
  for (GameObject* p : GameObject::FindGameObjectsWithTag("Player")) Destroy(p);
  // A scene named here replaces the result menu entirely: the unlock, the reward draw and the win
  // ad are all skipped.
  if (!loadLevelOnFinish.empty()) {
    SceneManager::LoadScene(loadLevelOnFinish);
    return;
  }
  if (ui) {
    ui->CloseAllMenus();
    profile::FightClaimUnlock();
    ui->ShowMenu(combat_controls::LevelComplete, true);
  }
  if (!panels) return;
  Show(panels->claimBtn, false);
  panels->DrawReward();
  panels->ShowWinAD();
}
