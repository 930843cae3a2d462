/*
 * Runs the panels around a fight: pause, next level, restart, home and the level-end reward. Scene
 * changes made here go through load_screen, which starts the loading coroutine on this object. The
 * selected level and modeCheck are shared values that Next advances to decide where play goes. For
 * rewards, DrawReward has to come before any doubling, because it fills the figures and clears the
 * paid flag that the shared reward routines then receive by pointer.
 */
#include "fight/beu_panels_manager.h"

#include "fight/ui_finder.h"
#include "monetization/ad_service.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/ui_manager.h"
#include "hero/selection_controller.h"
#include "shell/global_game_settings.h"
#include "shell/loading_screen.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, int v) {
  if (t) t->text = std::to_string(v);
}
// Returns a reference to the shared selection, so Next's increment changes the value that other
// code reads.
int& Level() { return BEU_Mission_Selection::levelSelected.get(); }
bool RingMode() { return Prefs::GetInt(keys::CareerSelection) == mode::careerSelection::RingFight; }
// Does nothing in a scene without an EnemyManager, so callers need no check of their own.
void ForEachEnemyAI(bool on) {
  if (!EnemyManager::instance) return;
  if (on) EnemyManager::instance->EnableAllEnemyAI();
  else EnemyManager::instance->DisableAllEnemyAI();
}
}  // namespace

void BEU_PanelsManager::Bind(MethodTable<BEU_PanelsManager>& m) {
  BindSkinFields(m);
  m.Add("Pause", &BEU_PanelsManager::Pause);
  m.Add("Resume", &BEU_PanelsManager::Resume);
  m.Add("Next", &BEU_PanelsManager::Next);
  m.Add("Restart", &BEU_PanelsManager::Restart);
  m.Add("Home", &BEU_PanelsManager::Home);
  m.Add("skipeModeSelectionPanel", &BEU_PanelsManager::skipeModeSelectionPanel);
  m.Add("ClaimSkin", &BEU_PanelsManager::ClaimSkin);
  m.Add("WatchAdRewardClaim", &BEU_PanelsManager::WatchAdRewardClaim);
  m.Add("WatchAd2xReward", &BEU_PanelsManager::WatchAd2xReward);
  m.Add("DoubleReward", &BEU_PanelsManager::DoubleReward);
  m.Add("LevelLoad", &BEU_PanelsManager::LevelLoad);
  m.Add("BEULevels", &BEU_PanelsManager::BEULevels);
  m.Add("parkingLevels", &BEU_PanelsManager::parkingLevels);
  m.Add("load_screen", &BEU_PanelsManager::load_screen);
  m.Add("checkLoadingImages", &BEU_PanelsManager::checkLoadingImages);
  m.Add("ShowSmallBanner", &BEU_PanelsManager::ShowSmallBanner);
  m.Add("VictoryEvent", &BEU_PanelsManager::VictoryEvent);
  m.Add("ShowWinAD", &BEU_PanelsManager::ShowWinAD);
  // delaypanel and prop are also passed to Invoke as strings, so renaming either means changing
  // the name here and in that call.
  m.Add("ShowFailAd", &BEU_PanelsManager::ShowFailAd);
  m.Add("delaypanel", &BEU_PanelsManager::delaypanel);
  m.Add("prop", &BEU_PanelsManager::prop);
  m.Add("claimLoadAD", &BEU_PanelsManager::claimLoadAD);
  m.Add("HomeRestart", &BEU_PanelsManager::HomeRestart);
  m.Field("modecheckConfirm", &BEU_PanelsManager::modecheckConfirm);
  m.Field("pausePanel", &BEU_PanelsManager::pausePanel);
  m.Field("modePanel", &BEU_PanelsManager::modePanel);
  m.Field("loading", &BEU_PanelsManager::loading);
  m.Field("filling", &BEU_PanelsManager::filling);
  m.Field("PlayerTextureFillPanel", &BEU_PanelsManager::PlayerTextureFillPanel);
  m.Field("claimBtn", &BEU_PanelsManager::claimBtn);
  m.Field("fader", &BEU_PanelsManager::fader);
  m.Field("touchScreen", &BEU_PanelsManager::touchScreen);
  m.Field("sunWheel", &BEU_PanelsManager::sunWheel);
  m.Field("CongratsPanel", &BEU_PanelsManager::CongratsPanel);
  m.Field("successBtns", &BEU_PanelsManager::successBtns);
  m.Field("rewardBtns", &BEU_PanelsManager::rewardBtns);
  m.Field("maskImages", &BEU_PanelsManager::maskImages);
  m.Field("LevelsNo", &BEU_PanelsManager::LevelsNo);
  m.Field("levelNo", &BEU_PanelsManager::levelNo);
  m.Field("victoryAnim", &BEU_PanelsManager::victoryAnim);
  m.Field("rewardLoadingImages", &BEU_PanelsManager::rewardLoadingImages);
  m.Field("totalCoins", &BEU_PanelsManager::totalCoins);
  m.Field("rewardedCoins", &BEU_PanelsManager::rewardedCoins);
  m.Field("levelProgressCoins", &BEU_PanelsManager::levelProgressCoins);
  m.Field("powerCoins", &BEU_PanelsManager::powerCoins);
  m.Field("totalRewardedCoins", &BEU_PanelsManager::totalRewardedCoins);
  m.Field("reward2xBtn", &BEU_PanelsManager::reward2xBtn);
  m.Field("rewardRows", &BEU_PanelsManager::rewardRows);
  m.Field("rewardPaid", &BEU_PanelsManager::rewardPaid);
  m.Field("rewarded_Coins", &BEU_PanelsManager::rewarded_Coins);
  m.Field("levelProgress_Coins", &BEU_PanelsManager::levelProgress_Coins);
  m.Field("power_Coins", &BEU_PanelsManager::power_Coins);
  m.Field("totalRewarded_Coins", &BEU_PanelsManager::totalRewarded_Coins);
}

void BEU_PanelsManager::Awake() {
  instance = Ref(this);
  Debug::Log("<color=red>level:</color>" + std::to_string(Level()));
  Debug::Log("<color=green>skin:</color>" +
             std::to_string(Prefs::GetInt(keys::Players(SelectionController::checkPlayerSkinCost))));
}

void BEU_PanelsManager::PlayClick() {
  if (!Click) return;
  AudioSource* source = GetComponent<AudioSource>();
  // The source is added on the first click if the object has none; later clicks find and reuse it.
  if (!source) source = &gameObject().AddComponent<AudioSource>();
  source->PlayOneShot(Click);
}

// Enemy AI is switched off before the panel opens and again after the ad call, so it is off when
// this returns, whatever that call did to it.
void BEU_PanelsManager::Pause() {
  PlayClick();
  ForEachEnemyAI(false);
  Show(pausePanel, true);
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel(/*useUnscaledTime=*/true);
  ForEachEnemyAI(false);
}

// Undoes Pause: the banner goes first, then the panel, and enemies move again last, once the
// player can see the fight.
void BEU_PanelsManager::Resume() {
  PlayClick();
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  Show(pausePanel, false);
  ForEachEnemyAI(true);
}

// Picks the next screen from the level just played, then advances the level. The order of the
// tests matters: the last fight level wins over ring mode, and ring mode wins over the mode offer.
void BEU_PanelsManager::Next() {
  PlayClick();
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  isNotGameplay = true;
  modeCheck += 1;
  int& level = Level();
  if (level >= profile::kFightLevels) {
    Prefs::SetInt(keys::ModeUnlocked, 1);
    load_screen(scene_id::LevelSelection);
  } else if (RingMode()) {
    load_screen(scene_id::LevelSelection);
    // The equality test makes the offer at one exact count: with modecheckConfirm at 3 and the
    // counter starting from 0, the third Next opens the panel and the fourth does not. Without a
    // modePanel, play goes straight on to the fight scene.
    Show(fader, false);
  } else if (modeCheck == modecheckConfirm && modePanel) {
    // Every few levels the other modes are offered; the panel's buttons go on from here.
    Show(modePanel, true);
  } else {
    load_screen(scene_id::FightScene);
  }
  // Raised after the branches because they test the finished level. It also rises when only the
  // mode panel opened, so skipeModeSelectionPanel has just the scene to load.
  level += 1;
  GlobalGameSettings::currentLevelId = level;
  // Clears the old figures so that a doubling requested after this point would start from a total
  // of 0.
  rewarded_Coins = levelProgress_Coins = power_Coins = totalRewarded_Coins = 0;
}

void BEU_PanelsManager::skipeModeSelectionPanel() {
  PlayClick();
  // Goes on only while the counter still stands at the value that opened the panel; otherwise the
  // press just clicks.
  if (modecheckConfirm != modeCheck) return;
  Show(modePanel, false);
  load_screen(scene_id::FightScene);
}

// A ring fight needs follow-up work after its load starts: delaypanel runs 0.03 s later and prop
// 0.1 s after that, about 0.13 s in all. Other fights only load the fight scene.
void BEU_PanelsManager::Restart() {
  PlayClick();
  if (RingMode()) {
    load_screen(scene_id::RingRestart);
    Invoke("delaypanel", 0.03f);
  } else {
    load_screen(scene_id::FightScene);
  }
}

void BEU_PanelsManager::delaypanel() {
  if (UIFinder::instance) Show(UIFinder::instance->matchMakingPanel, false);
  if (EnemyAI::instance) EnemyAI::instance->enableAI = true;
  Invoke("prop", 0.1f);
}

void BEU_PanelsManager::prop() {
  if (UIFinder::instance) {
    // The canvas is looked up afresh and stored in UIFinder, replacing whatever reference it held
    // before the restart.
    UIFinder::instance->UICanvas = Ref<GameObject>(UIFinder::FindHudCanvas());
    Show(UIFinder::instance->UICanvas, true);
  }
  // Repeated from delaypanel, so an EnemyAI that became the instance during the 0.1 s wait is
  // enabled too.
  if (EnemyAI::instance) EnemyAI::instance->enableAI = true;
  if (UIManager::instance && UIManager::instance->UI_fader && UIManager::instance->UI_fader->image)
    UIManager::instance->UI_fader->image->set_enabled(false);
  if (EnemyWaveSystem::instance) {
    auto& list = EnemyWaveSystem::instance->enemyList;
    // UIFinder::index picks the one enemy to switch on; an index outside the list or an empty slot
    // is skipped.
    int i = UIFinder::index;
    if (i >= 0 && i < static_cast<int>(list.size()) && list[i]) list[i]->SetActive(true);
  }
}

void BEU_PanelsManager::Home() {
  PlayClick();
  isNotGameplay = true;
  load_screen(scene_id::MainMenu);
}

void BEU_PanelsManager::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine BEU_PanelsManager::loadingScreen(int sceneIndex) {
  // The shared loader gets a pointer to this object's async member, so the object must stay alive
  // while the routine runs.
  return RunLoadingScreen(sceneIndex, {loading, filling, &async, /*hidePanelWhenDone=*/true});
}

void BEU_PanelsManager::checkLoadingImages(bool on) { ShowLoadingImages(rewardLoadingImages, on); }

// Hides the medium banner and shows no other.
void BEU_PanelsManager::ShowSmallBanner() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
}

void BEU_PanelsManager::VictoryEvent() {
  if (victoryAnim) victoryAnim->set_enabled(true);
}

void BEU_PanelsManager::ShowWinAD() {
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel();
}

// A loss shows the same interstitial as a win, and neither passes the unscaled-time flag that
// Pause does.
void BEU_PanelsManager::ShowFailAd() { ShowWinAD(); }

// The wave system carries out the claim; without one the press is only logged.
void BEU_PanelsManager::ClaimSkin() {
  Debug::Log("Claimed");
  if (EnemyWaveSystem::instance) EnemyWaveSystem::instance->ClaimStep();
}

// Copies one draw into the members and their labels. The balance label is read from the saved
// profile after the draw, so it shows what is stored at that moment and not a sum worked out here.
void BEU_PanelsManager::DrawReward() {
  panel_routines::LevelReward r = panel_routines::DrawLevelReward();
  levelProgress_Coins = r.levelProgress_Coins;
  power_Coins = r.power_Coins;
  rewarded_Coins = r.rewarded_Coins;
  SetText(levelProgressCoins, levelProgress_Coins);
  SetText(powerCoins, power_Coins);
  SetText(rewardedCoins, rewarded_Coins);
  Debug::Log("Repeat");
  totalRewarded_Coins = r.totalRewarded_Coins;
  SetText(totalRewardedCoins, totalRewarded_Coins);
  SetText(totalCoins, Prefs::GetInt(keys::Coins));
  // Each draw starts unpaid. The flag reaches the doubling routine by pointer, so a value left
  // from an earlier level would carry over to this one.
  rewardPaid = false;
  ShowRewardFigures(true);
}

// For a level end with nothing to award: the figures become 0, their rows and the double button
// are hidden, and the saved balance stays in view.
void BEU_PanelsManager::ShowBalanceOnly() {
  rewarded_Coins = levelProgress_Coins = power_Coins = totalRewarded_Coins = 0;
  SetText(totalCoins, Prefs::GetInt(keys::Coins));
  ShowRewardFigures(false);
}

void BEU_PanelsManager::ShowRewardFigures(bool on) {
  for (const Ref<GameObject>& row : rewardRows) Show(row, on);
  Show(reward2xBtn, on);
}

// Hands out pointers to the total and the paid flag, so the shared routine works on this object's
// own values. WatchAd2xReward and DoubleReward both use these parts and therefore share one flag.
panel_routines::DoubleRewardParts BEU_PanelsManager::doubleRewardParts() {
  return {&totalRewarded_Coins, totalCoins, reward2xBtn, "Repeat1", &rewardPaid};
}

void BEU_PanelsManager::WatchAdRewardClaim() {
  // The claim itself is passed as a callback that calls the reward controller's method by name. It
  // captures nothing, so it does not depend on this object's members.
  panel_routines::WatchAdRewardClaim(*this, {panel_routines::Gate::Interstitial, true}, [] {
    peer::Call(peer::FindController(links::rewardSuperhero),
               links::rewardSuperhero_BEUgiveReward.name);
  });
}

void BEU_PanelsManager::WatchAd2xReward() {
  panel_routines::WatchAd2xReward(*this, {panel_routines::Gate::Interstitial, true},
                                  doubleRewardParts());
}

void BEU_PanelsManager::DoubleReward() { panel_routines::DoubleReward(doubleRewardParts()); }

// Packs what the shared level starters need from this panel: the mode counter by pointer and three
// callbacks. Two of them capture this, so they must not be called after the object is gone.
panel_routines::LevelStartParts BEU_PanelsManager::levelStartParts() {
  return {&modeCheck.get(), [this] { PlayClick(); }, [] { isNotGameplay = true; },
          [this](int i) { load_screen(i); }};
}

// These three differ only in the shared routine they pick; the click, the flag and the scene load
// all come from levelStartParts.
void BEU_PanelsManager::LevelLoad(int k) { panel_routines::LevelLoad(k, levelStartParts()); }
void BEU_PanelsManager::BEULevels(int n) { panel_routines::BEULevels(n, levelStartParts()); }
void BEU_PanelsManager::parkingLevels(int n) { panel_routines::parkingLevels(n, levelStartParts()); }
