/*
 * Runs the mode choice and the career level list. ModeSelectionBtn remembers a mode, SelectBtn
 * stores it and opens that mode's panel, and LevelLoad stores the level and loads the selection
 * scene after a delay. The choices are handed on through stored keys. unlocklevelindex is a
 * working copy of the highest open career level: Start fills it, GiveReward raises it, and
 * LevelLoad checks against it, so it has to follow the key.
 */
#include "shell/levels_manager.h"

#include <string>

#include "monetization/ad_service.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "shell/coin_bonus.h"
#include "shell/fight_leftovers.h"
#include "shell/global_game_settings.h"
#include "shell/level_button.h"
#include "shell/loading_screen.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

void LevelsManager::Bind(MethodTable<LevelsManager>& m) {
  m.Add("ModeSelectionBtn", &LevelsManager::ModeSelectionBtn);
  m.Add("SelectBtn", &LevelsManager::SelectBtn);
  m.Add("CareerBtn", &LevelsManager::CareerBtn);
  m.Add("ParkingBtn", &LevelsManager::ParkingBtn);
  m.Add("BeatEmUp", &LevelsManager::BeatEmUp);
  m.Add("RingFightBtn", &LevelsManager::RingFightBtn);
  m.Add("LevelBackBtn", &LevelsManager::LevelBackBtn);
  m.Add("MissionBtn", &LevelsManager::MissionBtn);
  m.Add("ModesBackBtn", &LevelsManager::ModesBackBtn);
  m.Add("LevelLoad", &LevelsManager::LevelLoad);
  m.Add("LoadLevelDelay", &LevelsManager::LoadLevelDelay);
  m.Add("UnlockLevelRewarded", &LevelsManager::UnlockLevelRewarded);
  m.Add("GiveReward", &LevelsManager::GiveReward);
  m.Add("ShopOpen", &LevelsManager::ShopOpen);
  m.Add("ShopClose", &LevelsManager::ShopClose);
  m.Add("ClickSound", &LevelsManager::ClickSound);
  m.Add("addRewardedCoins", &LevelsManager::addRewardedCoins);
  m.Add("dailyRewardAddCoins", &LevelsManager::dailyRewardAddCoins);
  m.Add("dailyRewardVideo", &LevelsManager::dailyRewardVideo);
  m.Add("load_screen", &LevelsManager::load_screen);
  m.Add("checkLoadingImages", &LevelsManager::checkLoadingImages);
  m.Add("claimLoadAD", &LevelsManager::claimLoadAD);
  m.Add("loadLevel", &LevelsManager::loadLevel);
  m.Field("TotalLevels", &LevelsManager::TotalLevels);
  m.Field("modesTween", &LevelsManager::modesTween);
  m.Field("ModesPanel", &LevelsManager::ModesPanel);
  m.Field("LevelsPanel", &LevelsManager::LevelsPanel);
  m.Field("ParkingLevelPanel", &LevelsManager::ParkingLevelPanel);
  m.Field("BEULevelPanel", &LevelsManager::BEULevelPanel);
  m.Field("RingFightPanel", &LevelsManager::RingFightPanel);
  m.Field("LoadingPanel", &LevelsManager::LoadingPanel);
  m.Field("ShopPanel", &LevelsManager::ShopPanel);
  m.Field("dialogaward", &LevelsManager::dialogaward);
  m.Field("MissionMode_Sel_Img", &LevelsManager::MissionMode_Sel_Img);
  m.Field("ParkingMode_Sel_Img", &LevelsManager::ParkingMode_Sel_Img);
  m.Field("BeatEmUp_Sel_Img", &LevelsManager::BeatEmUp_Sel_Img);
  m.Field("CoinText", &LevelsManager::CoinText);
  m.Field("GemsText", &LevelsManager::GemsText);
  m.Field("filling", &LevelsManager::filling);
  m.Field("Click", &LevelsManager::Click);
  m.Field("unlocklevelindex", &LevelsManager::unlocklevelindex);
  m.Field("selectedMode", &LevelsManager::selectedMode);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Career levels count from 0, so the highest is kCareerLevels - 1, and offset 0 makes level n use
// button n.
constexpr level_button::UnlockRule kCareerUnlock{keys::UnlockLevel, profile::kCareerLevels - 1, 0,
                                                 "LevelSuperhero1: ", "LevelSuperhero: "};
}  // namespace

void LevelsManager::Awake() { instance = Ref(this); }

void LevelsManager::Start() {
  Debug::Log("<color=green>BEU Level: </color>" +
             std::to_string(GlobalGameSettings::currentLevelId.get()));
  unlocklevelindex = Prefs::GetInt(keys::UnlockLevel);
  fight_leftovers::DestroyIfLeftFight();
  // Range leaves out its upper bound for integers, so r is a valid index; an empty list has none
  // and is skipped.
  if (!modesTween.empty()) {
    int r = Random::Range(0, static_cast<int>(modesTween.size()));
    if (modesTween[r]) modesTween[r]->set_enabled(true);
  }
  // The stored value is the highest open index, so the bound is inclusive: 2 opens buttons 0, 1
  // and 2. A missing button or the end of the list stops the loop.
  for (int level = 0; level <= unlocklevelindex; ++level) {
    Button* button = level_button::At(TotalLevels, level);
    if (!button) break;
    level_button::ShowOpen(*button);
  }
  if (Button* newest = level_button::At(TotalLevels, unlocklevelindex))
    level_button::SetHighlight(*newest, true);
}

void LevelsManager::Update() {
  int coins = Prefs::GetInt(keys::Coins);
  int gems = Prefs::GetInt(keys::Gems);
  // The store is read on each update, so a credit made elsewhere shows up here, but the texts are
  // rebuilt only after a change. shownOnce_ forces the first write even when the balances equal
  // the initial cached values.
  if (shownOnce_ && coins == shownCoins_ && gems == shownGems_) return;
  shownOnce_ = true;
  shownCoins_ = coins;
  shownGems_ = gems;
  if (CoinText) CoinText->text = std::to_string(coins);
  if (GemsText) GemsText->text = std::to_string(gems);
}

void LevelsManager::ModeSelectionBtn(int m) {
  // For modes 1 to 3 this only remembers and marks the choice; no key is written until SelectBtn.
  selectedMode = m;
  switch (m) {
    case 1:
      Show(MissionMode_Sel_Img, true);
      Show(ParkingMode_Sel_Img, false);
      break;
    case 2:
      Show(ParkingMode_Sel_Img, true);
      Show(MissionMode_Sel_Img, false);
      break;
    case 3:
      Show(MissionMode_Sel_Img, false);
      Show(ParkingMode_Sel_Img, false);
      Show(BeatEmUp_Sel_Img, true);
      break;
    case 4:
      // Leaves at once, with whatever mode keys were stored last.
      Show(MissionMode_Sel_Img, false);
      Show(ParkingMode_Sel_Img, false);
      Show(BeatEmUp_Sel_Img, false);
      load_screen(scene_id::Selection);
      break;
    default:
      break;
  }
}

// Stores ModeSelected first, then lets the mode's own method open its panel and write any further
// keys. A selectedMode outside 1 to 4 does nothing.
void LevelsManager::SelectBtn() {
  switch (selectedMode) {
    case 1:
      Prefs::SetInt(keys::ModeSelected, mode::modeSelected::Career);
      CareerBtn();
      break;
    case 2:
      Prefs::SetInt(keys::ModeSelected, mode::modeSelected::Parking);
      ParkingBtn();
      break;
    case 3:
      Prefs::SetInt(keys::ModeSelected, mode::modeSelected::BeatEmUp);
      BeatEmUp();
      break;
    case 4:
      Prefs::SetInt(keys::ModeSelected, mode::modeSelected::RingFight);
      RingFightBtn();
      break;
    default:
      break;
  }
}

void LevelsManager::CareerBtn() {
  ClickSound();
  Show(ModesPanel, false);
  Show(LevelsPanel, true);
  Prefs::SetInt(keys::CareerMode, mode::careerMode::Career);
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::Career);
  // Of the mode buttons here, only this one also resets ModeUnlocked.
  Prefs::SetInt(keys::ModeUnlocked, 0);
}

// The parking level button writes the mode keys.
void LevelsManager::ParkingBtn() {
  Show(ModesPanel, false);
  Show(ParkingLevelPanel, true);
}

void LevelsManager::BeatEmUp() {
  Show(ModesPanel, false);
  Show(BEULevelPanel, true);
  // CareerMode and CareerSelection are written as a pair, as in CareerBtn and RingFightBtn.
  // Changing just one would leave the keys naming two different modes.
  Prefs::SetInt(keys::CareerMode, mode::careerMode::BeatEmUp);
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::BeatEmUp);
}

void LevelsManager::RingFightBtn() {
  Show(ModesPanel, false);
  Show(RingFightPanel, true);
  Prefs::SetInt(keys::CareerMode, mode::careerMode::RingFight);
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::RingFight);
}

// Undoes only the panel switch of CareerBtn; the mode keys it wrote stay stored until another
// choice replaces them.
void LevelsManager::LevelBackBtn() {
  ClickSound();
  Show(ModesPanel, true);
  Show(LevelsPanel, false);
}

void LevelsManager::MissionBtn() {
  ClickSound();
  Show(LoadingPanel, true);
  load_screen(scene_id::LevelSelection);
  Prefs::SetInt(keys::CareerMode, mode::careerMode::Mission);
}

// The way back itself is Load_Scene.ModesBackBtn on the same button.
void LevelsManager::ModesBackBtn() {
  ClickSound();
  Show(LoadingPanel, true);
}

void LevelsManager::LevelLoad(int i) {
  ClickSound();
  // With unlocklevelindex at 2, levels 0 to 2 pass and level 3 is refused before any key or panel
  // changes.
  if (unlocklevelindex < i) {
    Debug::Log("Locked");
    return;
  }
  // Stored before the delay because LoadLevelDelay takes no argument and only loads the scene.
  Prefs::SetInt(keys::CareerLevel, i);
  Show(LoadingPanel, true);
  Invoke("LoadLevelDelay", kLevelDelaySeconds);
}

void LevelsManager::LoadLevelDelay() { load_screen(scene_id::Selection); }

void LevelsManager::UnlockLevelRewarded() {
  // Without an ad service there is no video to wait for, so the unlock is given at once.
  if (!Ads_Manager::instance) {
    GiveRewardAndAward();
    return;
  }
  // The callback holds a Ref instead of this because the video may end after the screen has been
  // destroyed; get() then gives null and only the stored level moves on.
  Ref<LevelsManager> self(this);
  Ads_Manager::instance->ShowRewardedVideo([self] {
    if (LevelsManager* screen = self.get())
      screen->GiveRewardAndAward();
    else
      level_button::UnlockNext({}, kCareerUnlock);  // the screen is gone; the unlock is not
  });
}

void LevelsManager::GiveRewardAndAward() {
  GiveReward();
  Show(dialogaward, true);
}

void LevelsManager::GiveReward() {
  int unlocked = level_button::UnlockNext(TotalLevels, kCareerUnlock);
  // At the last level UnlockNext returns -1. Copying that would make LevelLoad refuse every level
  // from 0 up, so the old value is kept.
  if (unlocked >= 0) unlocklevelindex = unlocked;
}

void LevelsManager::ShopOpen() {
  ClickSound();
  Show(ShopPanel, true);
}

void LevelsManager::ShopClose() {
  ClickSound();
  Show(ShopPanel, false);
}

void LevelsManager::ClickSound() {
  if (Click) Click->Play();
}

void LevelsManager::addRewardedCoins() { ClickSound(); }

// Passes only the coin text, so the amount text and award panel take no part. Update sees the
// changed balance as well and writes the same number.
void LevelsManager::dailyRewardAddCoins(int c) { coin_bonus::Credit(c, {CoinText}); }

void LevelsManager::dailyRewardVideo() { coin_bonus::VideoBonus({CoinText}); }

void LevelsManager::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine LevelsManager::loadingScreen(int sceneIndex) {
  // The routine continues after this call returns, so it is given the address of the member async
  // and not of a local.
  return RunLoadingScreen(sceneIndex, {LoadingPanel, filling, &async});
}

void LevelsManager::checkLoadingImages(bool) {}

void LevelsManager::claimLoadAD() {}

void LevelsManager::loadLevel() {
  // Reloading the active scene runs Start again on the new screen, which reads the unlocked level
  // afresh from the store.
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}
