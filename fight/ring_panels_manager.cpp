/*
 * Answers the ring fight's pause, result and claim buttons. Every road out of the fight goes
 * through load_screen, which starts the loading routine as a coroutine. The claim is passed on to
 * the wave system, and the rewarded-video buttons hand panel_routines a callback that does the
 * paying. Those callbacks work on BEU_PanelsManager's panel and coin figures, so the two
 * controllers are used together, and the level number is a static shared with the mission
 * selection.
 */
#include "fight/ring_panels_manager.h"

#include "fight/beu_panels_manager.h"
#include "hero/selection_controller.h"
#include "monetization/ad_service.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "shell/loading_screen.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "shell/scene_ids.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void Ring_PanelsManager::Bind(MethodTable<Ring_PanelsManager>& m) {
  BindSkinFields(m);
  m.Add("Pause", &Ring_PanelsManager::Pause);
  m.Add("Resume", &Ring_PanelsManager::Resume);
  m.Add("Next", &Ring_PanelsManager::Next);
  m.Add("Restart", &Ring_PanelsManager::Restart);
  m.Add("Home", &Ring_PanelsManager::Home);
  m.Add("ShowSmallBanner", &Ring_PanelsManager::ShowSmallBanner);
  m.Add("PanelShowAds", &Ring_PanelsManager::PanelShowAds);
  m.Add("checkLoadingImages", &Ring_PanelsManager::checkLoadingImages);
  m.Add("load_screen", &Ring_PanelsManager::load_screen);
  m.Add("ClaimSkin", &Ring_PanelsManager::ClaimSkin);
  m.Add("VictoryEvent", &Ring_PanelsManager::VictoryEvent);
  m.Add("WatchAdRewardClaim", &Ring_PanelsManager::WatchAdRewardClaim);
  m.Add("WatchAd2xReward", &Ring_PanelsManager::WatchAd2xReward);
  m.Add("DoubleReward", &Ring_PanelsManager::DoubleReward);
  m.Add("bannerCalls", &Ring_PanelsManager::bannerCalls);
  m.Add("HomeRestart", &Ring_PanelsManager::HomeRestart);
  m.Field("rewardLoadingImages", &Ring_PanelsManager::rewardLoadingImages);
  m.Field("victoryAnim", &Ring_PanelsManager::victoryAnim);
  m.Field("pausePanel", &Ring_PanelsManager::pausePanel);
  m.Field("loading", &Ring_PanelsManager::loading);
  m.Field("filling", &Ring_PanelsManager::filling);
  m.Field("totalCoins", &Ring_PanelsManager::totalCoins);
  m.Field("rewarded_Coins", &Ring_PanelsManager::rewarded_Coins);
  m.Field("levelProgress_Coins", &Ring_PanelsManager::levelProgress_Coins);
  m.Field("power_Coins", &Ring_PanelsManager::power_Coins);
  m.Field("totalRewarded_Coins", &Ring_PanelsManager::totalRewarded_Coins);
}

void Ring_PanelsManager::Awake() {
  instance = Ref(this);
  Debug::Log("<color=red>level:</color>" + std::to_string(BEU_Mission_Selection::levelSelected.get()));
  Debug::Log("<color=green>skin:</color>" +
             std::to_string(Prefs::GetInt(keys::Players(SelectionController::checkPlayerSkinCost))));
}

void Ring_PanelsManager::Start() { Debug::Log("fighting"); }

// The enemies are stopped before the panel appears, so nobody fights on behind it.
void Ring_PanelsManager::Pause() {
  if (EnemyManager::instance) EnemyManager::instance->DisableAllEnemyAI();
  Show(pausePanel, true);
  PanelShowAds();
  // Repeated after the ad call, so the AI is off when Pause returns whatever happened in between.
  if (EnemyManager::instance) EnemyManager::instance->DisableAllEnemyAI();
}

// Undoes Pause in an order that lets the enemies move only after the banner and the panel are
// gone.
void Ring_PanelsManager::Resume() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  Show(pausePanel, false);
  if (EnemyManager::instance) EnemyManager::instance->EnableAllEnemyAI();
}

void Ring_PanelsManager::PanelShowAds() {
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel();
}

void Ring_PanelsManager::ShowSmallBanner() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
}

void Ring_PanelsManager::Next() {
  // A reference to the shared static, so the increment below changes the level the next fight
  // scene reads.
  int& level = BEU_Mission_Selection::levelSelected.get();
  Debug::Log(std::to_string(level));
  // The test uses the level just won, which is why the increment comes after it. If kFightLevels
  // were 10, winning level 9 would lead to the parking game and winning level 10 would unlock the
  // mode and return to the main menu.
  if (level >= profile::kFightLevels) {
    Prefs::SetInt(keys::ModeUnlocked, 1);
    load_screen(scene_id::MainMenu);
  } else {
    load_screen(scene_id::ParkingGame);
  }
  level += 1;
  rewarded_Coins = levelProgress_Coins = power_Coins = totalRewarded_Coins = 0;
}

// levelSelected is left alone, so the same level is played again.
void Ring_PanelsManager::Restart() { load_screen(scene_id::FightScene); }
void Ring_PanelsManager::Home() { load_screen(scene_id::Splash); }

void Ring_PanelsManager::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

// Not a coroutine itself: it returns the routine that RunLoadingScreen builds. That routine
// receives the address of async, so this component has to outlive its use of the pointer.
Routine Ring_PanelsManager::loadingScreen(int sceneIndex) {
  return RunLoadingScreen(sceneIndex, {loading, filling, &async, /*hidePanelWhenDone=*/true});
}

void Ring_PanelsManager::checkLoadingImages(bool on) { ShowLoadingImages(rewardLoadingImages, on); }

// Enables the animator only; whether its object is active is left as it was.
void Ring_PanelsManager::VictoryEvent() {
  if (victoryAnim) victoryAnim->set_enabled(true);
}

// Goes through the base class reference, so the virtual ClaimStep of the scene's own wave system
// runs; for BEU_WaveSystem that removes the hero and opens the result menu.
void Ring_PanelsManager::ClaimSkin() {
  Debug::Log("Claimed");
  if (EnemyWaveSystem::instance) EnemyWaveSystem::instance->ClaimStep();
}

void Ring_PanelsManager::WatchAdRewardClaim() {
  panel_routines::WatchAdRewardClaim(*this, {panel_routines::Gate::RewardedVideo, false}, [] {
    // The reward call comes first in the condition, so the congratulations panel appears only if
    // that call reports success and a BEU_PanelsManager exists.
    if (peer::Call(peer::FindController(links::rewardSuperhero),
                   links::rewardSuperhero_BEUgiveReward.name) &&
        BEU_PanelsManager::instance)
      Show(BEU_PanelsManager::instance->CongratsPanel, true);
  });
}

void Ring_PanelsManager::WatchAd2xReward() {
  panel_routines::WatchAdRewardClaim(*this, {panel_routines::Gate::RewardedVideo, false}, [] {
    // Looked up when the callback runs, not when the button is pressed, since the controller may
    // be gone by then. The amount is the BEU_PanelsManager total, the controller on which
    // ClaimStep draws the reward.
    BEU_PanelsManager* beu = BEU_PanelsManager::instance.get().get();
    if (!beu) return;
    panel_routines::PayDoubleReward(beu->doubleRewardParts(), beu->totalRewarded_Coins);
  });
}

// Unlike WatchAd2xReward, this works on the ring controller's own total and coin text, and it
// starts without a video gate here.
void Ring_PanelsManager::DoubleReward() {
  panel_routines::DoubleReward({&totalRewarded_Coins, totalCoins, Ref<GameObject>(), "Repeat1"});
}
