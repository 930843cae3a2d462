/*
 * Runs one level-choosing flow for three screens, each of which supplies its stored key, its
 * repair and its way of recording a choice. On opening, the stored progress is repaired first and
 * then read back to decide how many buttons open. A press on an open level records the choice and,
 * after a delay, starts the coroutine that loads the selection scene. The rewarded unlock passes
 * through the ad service when there is one and ends in the shared unlock helper.
 */
#include "shell/mission_selection.h"

#include <string>

#include "monetization/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "shell/coin_bonus.h"
#include "shell/global_game_settings.h"
#include "shell/global_script.h"
#include "shell/levels_manager.h"
#include "shell/loading_screen.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

// LevelsDelay is registered under the same string that Levels hands to Invoke, so the two must
// change together.
void LevelScreen::Bind(MethodTable<LevelScreen>& m) {
  m.Add("Levels", &LevelScreen::Levels);
  m.Add("LevelsDelay", &LevelScreen::LevelsDelay);
  m.Add("UnlockLevelRewarded", &LevelScreen::UnlockLevelRewarded);
  m.Add("GiveReward", &LevelScreen::GiveReward);
  m.Add("addRewardedCoins", &LevelScreen::addRewardedCoins);
  m.Add("dailyRewardAddCoins", &LevelScreen::dailyRewardAddCoins);
  m.Add("dailyRewardVideo", &LevelScreen::dailyRewardVideo);
  m.Add("load_screen", &LevelScreen::load_screen);
  m.Add("checkLoadingImages", &LevelScreen::checkLoadingImages);
  m.Add("claimLoadAD", &LevelScreen::claimLoadAD);
  m.Field("levelsContent", &LevelScreen::levelsContent);
  m.Field("loading", &LevelScreen::loading);
  m.Field("filling", &LevelScreen::filling);
  m.Field("UnlockButton", &LevelScreen::UnlockButton);
  m.Field("CoinText", &LevelScreen::CoinText);
  m.Field("GemsText", &LevelScreen::GemsText);
  m.Field("buttonSound", &LevelScreen::buttonSound);
  m.Field("rewardLoadingImages", &LevelScreen::rewardLoadingImages);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// ---- The shared flow ----

void LevelScreen::Start() {
  if (CoinText) CoinText->text = std::to_string(Prefs::GetInt(keys::Coins));
  if (GemsText) GemsText->text = std::to_string(Prefs::GetInt(keys::Gems));
  // Has to come before UnlockedMaximum, because the repair rewrites the key read there: a stored 0
  // becomes 1, so the first level opens.
  if (RepairOnOpen()) Show(UnlockButton, false);
  Time::SetTimeScale(1);
  const int maximum = UnlockedMaximum();
  LogOnOpen(maximum);
  for (int level = 1; level <= maximum; ++level) {
    // Levels count from 1 and buttons from 0, so a maximum of 3 opens indexes 0, 1 and 2. The
    // first missing button ends the loop, and buttons past the maximum keep their scene state.
    Button* button = level_button::At(levelsContent, level - 1);
    if (!button) break;
    button->interactable = true;
    level_button::ShowOpen(*button);
    LogOpenButton(level - 1);
  }
  if (Button* newest = level_button::At(levelsContent, maximum - 1))
    level_button::SetHighlight(*newest, true);
}

void LevelScreen::PlayButtonSound() {
  if (buttonSound) buttonSound->Play();
}

// The sound and the log come even for a refused press. With a maximum of 5, Levels(6) returns
// before anything is recorded or loaded.
void LevelScreen::Levels(int n) {
  PlayButtonSound();
  BeforeLevelTest();
  if (n < 1 || n > UnlockedMaximum()) return;
  // Recorded before the delay starts, so a second press during the delay replaces the choice and
  // the last one counts.
  RecordChoice(n);
  Show(loading, true);
  // Each press starts its own delayed load, as a press during the delay does too.
  Invoke("LevelsDelay", kLevelDelaySeconds);
}

// Each level loads the same scene; which one was chosen travels only in what RecordChoice stored.
void LevelScreen::LevelsDelay() { load_screen(scene_id::Selection); }

void LevelScreen::UnlockLevelRewarded() {
  // Without an ad service this decides the outcome: parking and beat 'em up unlock at once, the
  // ring does nothing.
  const Rewarded end = RewardedEnd();
  if (!Ads_Manager::instance) {
    if (end.withoutAds) GiveRewardAndAward();
    return;
  }
  // Both are taken before the ad starts, since the screen may be gone when the callback runs and
  // its virtual Rule() could no longer be asked.
  Ref<LevelScreen> self(this);
  const level_button::UnlockRule rule = Rule();
  Ads_Manager::instance->ShowRewardedVideo([self, rule] {
    if (LevelScreen* screen = self.get())
      screen->GiveRewardAndAward();
    else
      level_button::UnlockNext({}, rule);  // the screen is gone; the unlock is not
  });
}

// The panel depends on showAward, which parking leaves off. GiveReward called by its registered
// name unlocks without the panel.
void LevelScreen::GiveRewardAndAward() {
  GiveReward();
  if (RewardedEnd().showAward && LevelsManager::instance && LevelsManager::instance->dialogaward)
    LevelsManager::instance->dialogaward->SetActive(true);
}

void LevelScreen::GiveReward() { level_button::UnlockNext(levelsContent, Rule()); }

void LevelScreen::addRewardedCoins() { PlayButtonSound(); }

void LevelScreen::dailyRewardAddCoins(int c) { coin_bonus::Credit(c, {CoinText}); }

void LevelScreen::dailyRewardVideo() { coin_bonus::VideoBonus({CoinText}); }

void LevelScreen::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine LevelScreen::loadingScreen(int sceneIndex) {
  // The routine gets the address of the member async, so this screen has to outlive it.
  return RunLoadingScreen(sceneIndex, {loading, filling, &async});
}

void LevelScreen::checkLoadingImages(bool on) { ShowLoadingImages(rewardLoadingImages, on); }

// ---- Parking ----

level_button::UnlockRule Mission_Selection::Rule() const {
  // UnlockedMaximum reads this same key, so the open buttons and the rewarded unlock follow one
  // counter.
  return {keys::LevelLock, profile::kParkingLevels, -1, "Level1: ", "Level: "};
}

bool Mission_Selection::RepairOnOpen() {
  // Tested before the repair: only a finished last level hides the unlock.
  bool last = Prefs::GetInt(keys::LevelLock) == profile::kParkingLevels &&
              Prefs::GetInt(keys::CurrentLevel) == profile::kParkingLevels;
  // A stored LevelLock of 25 fails the test above yet becomes 20 here, so the unlock button stays
  // for that opening.
  profile::RepairParkingLevels();
  return last;
}

void Mission_Selection::BeforeLevelTest() {
  Debug::Log("Open LS Level: " + std::to_string(Prefs::GetInt(keys::LevelLock)));
}

// CurrentLevel is what ParkingSuccessUnlock later compares with LevelLock, so replaying a lower
// level opens nothing new.
void Mission_Selection::RecordChoice(int n) {
  Prefs::SetInt(keys::CurrentLevel, n);
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::Parking);
  Global_Script::CurrLevelIndexParking = n;
}

// ---- Beat 'em up ----

level_button::UnlockRule BEU_Mission_Selection::Rule() const {
  return {keys::LevelUnlocked, profile::kFightLevels, -1, "Level1: ", "Level: "};
}

// Unlike parking, this judges the repaired value: a stored 35 comes back as 30 and hides the
// unlock button.
bool BEU_Mission_Selection::RepairOnOpen() {
  return profile::RepairFightLevel() == profile::kFightLevels;
}

void BEU_Mission_Selection::LogOnOpen(int level) {
  Debug::Log("<color=red>BEU Levels:</color>" + std::to_string(level));
}

void BEU_Mission_Selection::LogOpenButton(int index) {
  Debug::Log("<color=red>Btn Num:</color>" + std::to_string(index));
}

// levelSelected belongs to this screen alone, while currentLevelId is also written by the ring
// screen, so it holds the latest choice of either.
void BEU_Mission_Selection::RecordChoice(int n) {
  levelSelected = n;
  GlobalGameSettings::currentLevelId = n;
}

// ---- Ring fight ----

level_button::UnlockRule Ring_Mission_Selection::Rule() const {
  // Same key and limit as beat 'em up, so a level unlocked in one mode is open in the other.
  return {keys::LevelUnlocked, profile::kFightLevels, -1, "Level1: ", "Level: "};
}

bool Ring_Mission_Selection::RepairOnOpen() {
  return profile::RepairFightLevel() == profile::kFightLevels;
}

void Ring_Mission_Selection::LogOnOpen(int level) {
  Debug::Log("<color=red>Ring Levels:</color>" + std::to_string(level));
}

void Ring_Mission_Selection::LogOpenButton(int index) {
  Debug::Log("<color=red>Ring Num:</color>" + std::to_string(index));
}

void Ring_Mission_Selection::RecordChoice(int n) {
  levelSelected = n;
  GlobalGameSettings::currentLevelId = n;
}
