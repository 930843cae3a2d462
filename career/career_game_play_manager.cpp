/*
 * Runs one level of the career city, from the hero's dressing at scene start to the success or
 * fail panel and the load that follows. Awake picks the level from the saved profile, Start hooks
 * the fires and shows the cut scene, and leveling switches on that level's objects. Update then
 * drives the vehicle stages, the hose and the fire gauge until an extinguished fire or a delayed
 * call reaches successFuntion. The next button advances the saved level and reloads the city, so
 * progress passes between scenes through Prefs, while modecheck counts in a static. Pausing and
 * failing stop the game clock, and the buttons that leave those panels start it again.
 */
#include "career/career_game_play_manager.h"

#include <algorithm>

#include "career/career_city_controls.h"
#include "career/commercial_ad_delay.h"
#include "career/game_controller.h"
#include "career/hero_gauges.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "career/vehicle_stage.h"
#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/coin_bonus.h"
#include "shell/global_script.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "shell/scene_ids.h"

namespace {
// An unset reference is skipped, so a scene may leave a panel or button unwired without a crash
// here.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}
bool Online() { return Application::internetReachability() != NetworkReachability::NotReachable; }
}  // namespace

// The strings are lookup keys: successAfter passes "successFuntion" to Invoke, so a renamed method
// needs its key and such callers changed together, odd spellings included.
void CareerGamePlayManager::Bind(MethodTable<CareerGamePlayManager>& m) {
  m.Add("leveling", &CareerGamePlayManager::leveling);
  m.Add("ClearUI", &CareerGamePlayManager::ClearUI);
  m.Add("successFuntion", &CareerGamePlayManager::successFuntion);
  m.Add("successAfter", &CareerGamePlayManager::successAfter);
  m.Add("failFunction", &CareerGamePlayManager::failFunction);
  m.Add("pauseButton", &CareerGamePlayManager::pauseButton);
  m.Add("resumeButton", &CareerGamePlayManager::resumeButton);
  m.Add("ShowAdsWithDelay", &CareerGamePlayManager::ShowAdsWithDelay);
  m.Add("restartButton", &CareerGamePlayManager::restartButton);
  m.Add("homeButton", &CareerGamePlayManager::homeButton);
  m.Add("ActiveLevelPanel", &CareerGamePlayManager::ActiveLevelPanel);
  m.Add("loadLevel", &CareerGamePlayManager::loadLevel);
  m.Add("load_screen", &CareerGamePlayManager::load_screen);
  m.Add("sceneNextButton", &CareerGamePlayManager::sceneNextButton);
  m.Add("skipeModeSelectionPanel", &CareerGamePlayManager::skipeModeSelectionPanel);
  m.Add("WatchAdRewardClaim", &CareerGamePlayManager::WatchAdRewardClaim);
  m.Add("WatchAd2xReward", &CareerGamePlayManager::WatchAd2xReward);
  m.Add("DoubleReward", &CareerGamePlayManager::DoubleReward);
  m.Add("addRewardedCoins", &CareerGamePlayManager::addRewardedCoins);
  m.Add("LevelLoad", &CareerGamePlayManager::LevelLoad);
  m.Add("BEULevels", &CareerGamePlayManager::BEULevels);
  m.Add("parkingLevels", &CareerGamePlayManager::parkingLevels);
  m.Add("dailyRewardVideo", &CareerGamePlayManager::dailyRewardVideo);
  m.Add("dailyRewardAddCoins", &CareerGamePlayManager::dailyRewardAddCoins);
  m.Add("Hosingtrue", &CareerGamePlayManager::Hosingtrue);
  m.Add("Hosingfalse", &CareerGamePlayManager::Hosingfalse);
  m.Add("ClickSound", &CareerGamePlayManager::ClickSound);
  m.Add("FireExtinguished", &CareerGamePlayManager::FireExtinguished);
// The key is the member's own identifier, so renaming a field in the class also renames it for
// whatever looks it up by name.
#define F(x) m.Field(#x, &CareerGamePlayManager::x)
  F(pausePanel); F(successPanel); F(failPanel); F(modesPanel); F(loadingPanel); F(completeUI);
  F(gameCanvas); F(dialogaward); F(panelButtons); F(rewardButtons); F(successBtns); F(rewardBtns);
  F(successInapp); F(pauseBtn); F(TwoxrewardBtn); F(playerJoystick); F(flybutton); F(fireButton);
  F(getOutButton); F(healthBarObject); F(player); F(mainCamera); F(waterParticles); F(FireObject);
  F(FireParticleObject); F(damageEffect); F(missionVehicle); F(missionVehicle1); F(Missions);
  F(CutScenes); F(levels); F(glassesList); F(gpPanels); F(PlayerMaterial); F(coinText); F(gemsText);
  F(totalCoins); F(totalGems); F(rewardedCoins); F(rewardedGems); F(levelProgressCoins);
  F(powerCoins); F(totalRewardedCoins); F(staminaBar); F(healthBar); F(_FireHealth); F(filling);
  F(flyScript); F(playerName); F(modecheckConfirm); F(checkCar); F(checkBike); F(isTesting);
  F(testLevel); F(hoseReach); F(levelindex); F(levelProgress_Coins); F(power_Coins); F(rewarded_Coins);
  F(totalRewarded_Coins); F(successCheck); F(reward2x); F(checkSprint); F(currentVehicle);
#undef F
}

// Publishes `instance`, which the fire callbacks look up later, and sets the clock to 1 because a
// pause or a fail leaves it at 0.
void CareerGamePlayManager::Awake() {
  if (Prefs::HasKey(keys::PlayerName) && playerName) playerName->text = Prefs::GetString(keys::PlayerName);
  instance = Ref(this);
  SetText(coinText, std::to_string(Prefs::GetInt(keys::Coins)));
  SetText(gemsText, std::to_string(Prefs::GetInt(keys::Gems)));
  levelindex = Prefs::GetInt(keys::CareerLevel);
  Time::SetTimeScale(1);
  // Replaces only the level shown. The unlock in successFuntion and the step in sceneNextButton
  // still read the saved CareerLevel, so testLevel 4 with a saved level of 1 plays level 4 but
  // advances from 1.
  if (isTesting) levelindex = testLevel;
}

void CareerGamePlayManager::Start() {
  // A fight left its menus behind: they do not belong in the city.
  if (const auto* leftover = peer::Static<bool>(links::isNotGameplay); leftover && leftover->get()) {
    for (const char* name : {"UI(Clone)", "UI"})
      if (GameObject* ui = GameObject::Find(name)) Destroy(ui);
  }
  successCheck = reward2x = false;
  const int skin = SelectionController::checkPlayerSkinCost;
  // The value stored under the chosen skin's key is itself the index into PlayerMaterial, hence
  // the check at both ends; a value outside the list leaves the material as it is.
  const int v = Prefs::GetInt(keys::Players(skin));
  if (PlayerMesh && v >= 0 && v < static_cast<int>(PlayerMaterial.size()))
    hero_look::PutTexture(PlayerMesh, PlayerMaterial[v]);
  const int g = SelectionController::checkPlayerGlassesCost;
  // A pair of glasses counts as worn only when its key stores its own index: g = 3 with 3 stored
  // shows entry 3, while 3 with 0 stored falls back to entry 0.
  hero_look::Show(glassesList, Prefs::GetInt(keys::PlayersGlasses(g)) == g ? g : 0, true);
  WireFires();
  hero_look::Show(CutScenes, levelindex, true);
}

// Sets each fire's callback by assignment, so the second pass made from leveling replaces the
// first and a fire still ends the level once.
void CareerGamePlayManager::WireFires() {
  for (FireEffect* fire : FindObjectsOfType<FireEffect>(true)) {
    // Captures nothing and finds the controller when the fire goes out, so the callback holds no
    // pointer to a manager that may be gone by then.
    fire->onExtinguished = [] {
      if (Prefs::GetInt(keys::CareerMode) == 1) {
        if (instance) instance->FireExtinguished();
        return;
      }
      // The mission scene's controller, through the same operations.
      auto* gc = FindEnabledObjectOfType<Game_Controller>();
      if (!gc) return;
      gc->successFuntion();
      for (const Ref<GameObject>& o : {gc->fireButton, gc->healthBarObject})
        if (o) o->SetActive(false);
      gc->Hosingfalse();
    };
  }
}

// The hose has to be released here by hand: once fireButton is hidden, Update stops polling the
// Hose button and would miss its release, leaving Inputgiven true.
void CareerGamePlayManager::FireExtinguished() {
  successFuntion();
  Show(fireButton, false);
  Show(healthBarObject, false);
  Hosingfalse();
}

void CareerGamePlayManager::leveling() {
  // Outside the list or above 5 nothing is shown and no fire is hooked. Levels 1 and 3 pass this
  // test but need no more than their own object from `levels`.
  if (levelindex < 0 || levelindex >= static_cast<int>(levels.size()) || levelindex > 5) return;
  Show(levels[levelindex], true);
  switch (levelindex) {
    // Levels 0 and 4 are the ones that show the hose button, the gauge and the water.
    case 0:
    case 4:
      Show(fireButton, true);
      Show(healthBarObject, true);
      Show(waterParticles, true);
      break;
    // Levels 2 and 5 are the ones Update watches for a boarded car and a boarded bike, so these
    // numbers must agree with the calls there.
    case 2: Show(missionVehicle, true); break;
    case 5: Show(missionVehicle1, true); break;
    default: break;
  }
  // Runs after the level's objects are switched on, so the search is repeated with them active.
  WireFires();
}

// The flag reads as "clear": true hides completeUI and stops there, while false shows it again
// along with the markers and, for a hero on foot, the walking controller.
void CareerGamePlayManager::ClearUI(bool check) {
  if (check) {
    Show(completeUI, false);
    return;
  }
  Show(completeUI, true);
  // The controls are back, so are the objective markers.
  HudMarkers::ShowAll();
  // With the hero in a car or on a bike the walking controller is left alone, otherwise it would
  // take input alongside the vehicle.
  if (vehicle_stage::Flag(links::gettingInCar) || vehicle_stage::Flag(links::gettingOnBike)) return;
  if (player)
    if (auto* walker = player->GetComponent<ThirdPersonController>()) walker->set_enabled(true);
}

// Returns false in one case only: the hero has boarded something on the armed level, but it is not
// the mission vehicle. Update then drops the rest of its frame. True means either that there is
// nothing to wait for or that the stage has just begun.
bool CareerGamePlayManager::VehicleStage(const links::Static<bool>& flag, bool& armed, int level, int mission) {
  if (!vehicle_stage::Flag(flag) || !armed || levelindex != level) return true;
  if (!vehicle_stage::IsMissionVehicle(currentVehicle)) return false;
  vehicle_stage::Begin(Missions, mission, getOutButton);
  // Disarming makes the stage begin once; without it, Begin would run again on each frame spent
  // aboard.
  armed = false;
  ClearUI(true);
  Debug::Log("enter in mission");
  return true;
}

// The boarded vehicle is taken first because both stage checks judge currentVehicle. On level 2
// with checkCar set, sitting in the wrong car ends the frame before the hose and the gauge are
// reached.
void CareerGamePlayManager::Update() {
  // The vehicle-entry component keeps the vehicle boarded last.
  vehicle_stage::TakeBoarded(currentVehicle);
  if (!VehicleStage(links::gettingInCar, checkCar, 2, 1)) return;
  if (!VehicleStage(links::gettingOnBike, checkBike, 5, 3)) return;
  // The hose button, held.
  if (fireButton && fireButton->activeInHierarchy() &&
      TouchInput::ButtonExists(career_city_controls::Hose)) {
    // Press is handled before release, so a tap that reports both in one frame leaves the hose
    // off.
    if (TouchInput::GetButtonDown(career_city_controls::Hose)) Hosingtrue();
    if (TouchInput::GetButtonUp(career_city_controls::Hose)) Hosingfalse();
  }
  hero_gauges::RunFireGauge(player.get(), FireObject.get(), _FireHealth.get(), hoseReach,
                            Inputgiven.get());
}

// Kept apart from Update, so stamina still runs on frames where Update returns early.
void CareerGamePlayManager::LateUpdate() {
  checkSprint = hero_gauges::RunStamina(player.get(), flyScript.get(), staminaBar.get());
}

void CareerGamePlayManager::successFuntion() {
  successCheck = true;
  commercialAdDelay::disableTimer = true;
  const int career = Prefs::GetInt(keys::CareerLevel);
  // Only finishing the furthest unlocked level opens another: career 2 with unlock 2 gives 3, but
  // replaying 2 with unlock 4 changes nothing. The last step is from 4 to 5.
  if (career == Prefs::GetInt(keys::UnlockLevel) && career <= 4) Prefs::SetInt(keys::UnlockLevel, career + 1);
  // Coins picked up in the city are stored at once: the panel shows the stored balance.
  MainMenu_Script::coinsMainMenu = Prefs::GetInt(keys::Coins);
  SetText(totalCoins, std::to_string(MainMenu_Script::coinsMainMenu.get()));
  const panel_routines::LevelReward r = panel_routines::DrawLevelReward();
  levelProgress_Coins = r.levelProgress_Coins;
  power_Coins = r.power_Coins;
  rewarded_Coins = r.rewarded_Coins;
  totalRewarded_Coins = r.totalRewarded_Coins;
  // The coins drawn above are only displayed at this point. Clearing the flag lets the claim or
  // the doubled reward pay them later, whereas the gems below are credited at once.
  rewardPaid = false;
  panel_routines::ShowLevelReward(r, levelProgressCoins, powerCoins, rewardedCoins, totalRewardedCoins);
  rewardGems = Random::Range(1, 9);
  SetText(coinText, std::to_string(MainMenu_Script::coinsMainMenu.get()));
  MainMenu_Script::gemsMainMenu = profile::AddGems(rewardGems);
  SetText(gemsText, std::to_string(MainMenu_Script::gemsMainMenu.get()));
  SetText(rewardedGems, std::to_string(rewardGems.get()));
  SetText(totalGems, std::to_string(MainMenu_Script::gemsMainMenu.get()));
  // The markers need their own call, since ClearUI(true) hides completeUI without touching them.
  HudMarkers::HideAll();
  ClearUI(true);
  Show(waterParticles, false);
  hero_look::PlayClip(*this, lvlComplete);
  Show(successPanel, true);
  Show(pauseBtn, false);
  if (levelindex == 4) Show(FireParticleObject, false);
  panel_routines::InterstitialBehindPanel();
}

void CareerGamePlayManager::successAfter(float time) { Invoke("successFuntion", time); }

void CareerGamePlayManager::failFunction() {
  HudMarkers::HideAll();
  commercialAdDelay::disableTimer = true;
  if (Ads_Manager::instance && Online()) panel_routines::InterstitialBehindPanel();
  // The clock stays at 0 behind the panel until restartButton or homeButton, or the next Awake,
  // sets it back to 1.
  Time::SetTimeScale(0);
  ClearUI(true);
  hero_look::PlayClip(*this, lvlFail);
  Show(failPanel, true);
}

void CareerGamePlayManager::pauseButton() {
  HudMarkers::HideAll();
  // Unscaled time is requested because the clock is stopped just below, and a wait on scaled time
  // would not end while paused.
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel(/*useUnscaledTime=*/true);
  commercialAdDelay::disableTimer = true;
  Time::SetTimeScale(0);
  Show(pausePanel, true);
}

// Undoes pauseButton step by step: the markers, the ad timer, the clock and the panel. Anything
// added to one belongs in the other.
void CareerGamePlayManager::resumeButton() {
  HudMarkers::ShowAll();
  ClickSound();
  commercialAdDelay::disableTimer = false;
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  Time::SetTimeScale(1);
  Show(pausePanel, false);
}

void CareerGamePlayManager::ShowAdsWithDelay() {
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel();
}

void CareerGamePlayManager::restartButton() {
  ClickSound();
  // The clock is restarted before the loading coroutine begins, as this can be pressed while it
  // stands at 0.
  Time::SetTimeScale(1);
  load_screen(scene_id::CareerCity);
}

void CareerGamePlayManager::homeButton() {
  ClickSound();
  Time::SetTimeScale(1);
  load_screen(scene_id::MainMenu);
}

void CareerGamePlayManager::ActiveLevelPanel() { SceneManager::LoadScene(scene_id::LevelSelection); }
void CareerGamePlayManager::loadLevel() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }
// Loads behind the loading panel through a coroutine, unlike loadLevel and ActiveLevelPanel, which
// switch scene directly.
void CareerGamePlayManager::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }
Routine CareerGamePlayManager::loadingScreen(int sceneIndex) {
  // Passes the address of this object's own `async` field, so the manager has to stay alive while
  // the routine uses it.
  return RunLoadingScreen(sceneIndex, {loadingPanel, filling, &async});
}

// Ignores its argument and decides by the saved CareerLevel, so the level must be advanced before
// the call. Finishing level 5 stores 6, which sets ModeUnlocked to 2 and goes to level selection;
// lower values reload the city.
void CareerGamePlayManager::NextTarget(int) {
  if (Prefs::GetInt(keys::CareerLevel) >= 6) {
    Prefs::SetInt(keys::ModeUnlocked, 2);
    load_screen(scene_id::LevelSelection);
  } else {
    load_screen(scene_id::CareerCity);
  }
}

void CareerGamePlayManager::sceneNextButton() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  modecheck += 1;
  Time::SetTimeScale(1);
  const int career = Prefs::GetInt(keys::CareerLevel);
  // Stops at 6, the value NextTarget takes as the end of the career.
  if (career <= 5) Prefs::SetInt(keys::CareerLevel, career + 1);
  // The test is for equality, so the offer comes on one exact count: with modecheckConfirm at 3,
  // when modecheck goes from 2 to 3.
  const bool offerModes = modecheck == modecheckConfirm;
  if (offerModes) Show(modesPanel, true);
  Show(successPanel, false);
  // Uses levelindex, the level just played, because the saved CareerLevel has already moved on.
  if (levelindex >= 0 && levelindex < static_cast<int>(levels.size())) Show(levels[levelindex], false);
  Show(playerJoystick, true);
  Show(pauseBtn, true);
  // While the modes are on offer nothing loads from here; skipeModeSelectionPanel receives
  // NextTarget as its way onward.
  if (offerModes) return;
  Show(loadingPanel, true);
  NextTarget(scene_id::CareerCity);
}

void CareerGamePlayManager::skipeModeSelectionPanel() {
  panel_routines::skipeModeSelectionPanel({&modecheck.get(), modecheckConfirm, true, "modecheck ", true,
                                           {}, modesPanel, loadingPanel,
                                           [this] { NextTarget(scene_id::CareerCity); }});
}

void CareerGamePlayManager::WatchAdRewardClaim() {
  panel_routines::WatchAdRewardClaim(*this, {panel_routines::Gate::RewardedVideo}, [this] {
    // A false result leaves the award dialog closed and the reward buttons as they are.
    if (!panel_routines::PayDoubleReward(doubleRewardParts(), totalRewarded_Coins)) return;
    Show(dialogaward, true);
    Show(panelButtons, true);
    Show(rewardButtons, false);
  });
}

// Reached after "No thanks": the video pays the doubled level reward, once.
void CareerGamePlayManager::WatchAd2xReward() {
  panel_routines::WatchAdRewardClaim(*this, {panel_routines::Gate::RewardedVideo}, [this] {
    // The 2LL widens the product to 64 bits, so doubling a large total cannot overflow an int.
    panel_routines::PayDoubleReward(doubleRewardParts(), 2LL * totalRewarded_Coins);
  });
}

// Both video rewards and DoubleReward go through these parts and so share the one rewardPaid flag.
// The pointers lead into this object and are valid only while it lives.
panel_routines::DoubleRewardParts CareerGamePlayManager::doubleRewardParts() {
  return {&totalRewarded_Coins, totalCoins, TwoxrewardBtn, "", &rewardPaid};
}

void CareerGamePlayManager::DoubleReward() { panel_routines::DoubleReward(doubleRewardParts()); }

void CareerGamePlayManager::addRewardedCoins() { ClickSound(); }

// This and the two choosers below hand over the same modecheck counter, click sound and
// load_screen, so a scene picked there also loads behind the loading panel.
void CareerGamePlayManager::LevelLoad(int i) {
  panel_routines::LevelLoad(i, {&modecheck.get(), [this] { ClickSound(); }, {}, [this](int s) { load_screen(s); }});
}
void CareerGamePlayManager::BEULevels(int n) {
  panel_routines::BEULevels(n, {&modecheck.get(), [this] { ClickSound(); }, {}, [this](int s) { load_screen(s); }});
}
void CareerGamePlayManager::parkingLevels(int n) {
  panel_routines::parkingLevels(n, {&modecheck.get(), [this] { ClickSound(); }, {}, [this](int s) { load_screen(s); }});
}

void CareerGamePlayManager::dailyRewardVideo() { dailyRewardAddCoins(100); }

void CareerGamePlayManager::dailyRewardAddCoins(int coins) { coin_bonus::Credit(coins, {coinText}); }

// The hero's hose and Inputgiven must change together, as Update passes Inputgiven to the fire
// gauge.
void CareerGamePlayManager::Hosingtrue() {
  hero_gauges::SetHose(player.get(), true);
  Inputgiven = true;
}

void CareerGamePlayManager::Hosingfalse() {
  hero_gauges::SetHose(player.get(), false);
  Inputgiven = false;
}

void CareerGamePlayManager::ClickSound() { hero_look::PlayClip(*this, Click); }
