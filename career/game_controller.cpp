/*
 * Runs a mission scene in which givers standing in the city start levels and leave as their
 * missions are completed. Awake resets the run flags and hides the levels, and Start dresses the
 * hero and shows the givers not yet done. leveling then switches on what the level in
 * Global_Script::CurrLevelPlay needs, successFuntion pays the reward and raises the success panel,
 * and sceneNextButton records the mission as done and returns the player to the city. Finished
 * missions are kept in Prefs, so they outlast a scene load.
 */
#include "career/game_controller.h"

#include "career/career_city_controls.h"
#include "career/commercial_ad_delay.h"
#include "career/hero_gauges.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "career/vehicle_stage.h"
#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "monetization/ad_service.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/coin_bonus.h"
#include "shell/global_script.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_script.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "shell/scene_ids.h"

namespace {
// Counts the done flags that are tested and cleared together; loops that show the givers go by the
// length of missionCollectors instead.
constexpr int kGivers = 5;

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}
// The search includes inactive children, so a marker hidden earlier can be found and shown again.
// A marker that sits on the giver itself is only told its state: switching its object would switch
// the giver as well.
void ShowMarker(const Ref<GameObject>& giver, bool on) {
  if (!giver) return;
  for (HudMarker* m : giver->GetComponentsInChildren<HudMarker>(true)) {
    m->SetShown(on);
    if (&m->gameObject() != giver.get()) m->gameObject().SetActive(on);
  }
}
// Puts texture v of the list on the material, when both exist.
void Dress(const MaterialPtr& material, const std::vector<std::string>& textures, int v) {
  if (material && v >= 0 && v < static_cast<int>(textures.size())) hero_look::PutTexture(material, textures[v]);
}
// The flag is 1 from the moment sceneNextButton leaves a won mission until the whole set is
// cleared back to 0.
bool GiverDone(int i) { return Prefs::GetInt(keys::CurrentLevelN(i)) == 1; }
}  // namespace

// Members are registered under their exact spelling, odd ones included, because some calls go by
// string, such as the Invoke in successAfter. Renaming a member means changing those strings too.
void Game_Controller::Bind(MethodTable<Game_Controller>& m) {
  m.Add("leveling", &Game_Controller::leveling);
  m.Add("diableStatements", &Game_Controller::diableStatements);
  m.Add("ClearUI", &Game_Controller::ClearUI);
  m.Add("successFuntion", &Game_Controller::successFuntion);
  m.Add("successAfter", &Game_Controller::successAfter);
  m.Add("failFunction", &Game_Controller::failFunction);
  m.Add("pauseButton", &Game_Controller::pauseButton);
  m.Add("resumeButton", &Game_Controller::resumeButton);
  m.Add("restartButton", &Game_Controller::restartButton);
  m.Add("homeButton", &Game_Controller::homeButton);
  m.Add("storeButton", &Game_Controller::storeButton);
  m.Add("sceneNextButton", &Game_Controller::sceneNextButton);
  m.Add("TimeScaleBtn", &Game_Controller::TimeScaleBtn);
  m.Add("checkCanvas", &Game_Controller::checkCanvas);
  m.Add("load_screen", &Game_Controller::load_screen);
  m.Add("dailyRewardVideo", &Game_Controller::dailyRewardVideo);
  m.Add("dailyRewardAddCoins", &Game_Controller::dailyRewardAddCoins);
  m.Add("Hosingtrue", &Game_Controller::Hosingtrue);
  m.Add("Hosingfalse", &Game_Controller::Hosingfalse);
  m.Add("ClickSound", &Game_Controller::ClickSound);
#define F(x) m.Field(#x, &Game_Controller::x)
  F(pausePanel); F(successPanel); F(failPanel); F(completeUI); F(gameCanvas); F(loadingPanel);
  F(dialogaward); F(pauseBtn); F(playerJoystick); F(flybutton); F(fireButton); F(getOutButton);
  F(healthBarObject); F(player); F(mainCamera); F(waterParticles); F(FireObject); F(FireParticleObject);
  F(damageEffect); F(missionVehicle); F(missionVehicle1); F(Missions); F(CutScenes); F(levels);
  F(glassesList); F(hatList); F(missionCollectors); F(statementColliders); F(PlayerMaterial);
  F(CapeMaterial); F(MufralMaterial); F(coinText); F(gemsText); F(totalCoins); F(totalGems);
  F(rewardedCoins); F(rewardedGems); F(staminaBar); F(healthBar); F(_FireHealth); F(filling);
  F(flyScript); F(hoseReach); F(currentVehicle);
#undef F
}

void Game_Controller::Awake() {
  // The shared career components follow CareerMode: here they must talk to this controller,
  // whichever button brought the player in.
  if (Prefs::GetInt(keys::CareerMode) == mode::careerMode::Career)
    Prefs::SetInt(keys::CareerMode, mode::careerMode::Mission);
  // One by one: a chained assignment would copy the run statics themselves, names and all.
  pauseCheck = false;
  failCheck = false;
  // If this stayed true from an earlier win, successFuntion would return at once and pay nothing.
  completedCheck = false;
  for (const Ref<GameObject>& l : levels) Show(l, false);
  Show(FireObject, false);
  // pauseButton and failFunction stop game time, so it is set running here however the scene was
  // entered.
  Time::SetTimeScale(1);
  Global_Script::CurrLevelIndex = Prefs::GetInt(keys::Tank1);
  SetText(coinText, std::to_string(Prefs::GetInt(keys::Coins)));
  SetText(gemsText, std::to_string(Prefs::GetInt(keys::Gems)));
}

void Game_Controller::Start() {
  checkCar = true;
  checkBike = true;
  instance = Ref(this);
  ClearUI(false);
  ShowGivers();
  // The hero's looks, as chosen on the hero screen.
  const int s = SelectionController::checkPlayerSkinCost;
  // One index dresses all three materials; Dress skips a list that is too short for it.
  const int v = Prefs::GetInt(keys::Players(s));
  Dress(PlayerMesh, PlayerMaterial, v);
  Dress(CapeMesh, CapeMaterial, v);
  Dress(MufralMesh, MufralMaterial, v);
  const int g = SelectionController::checkPlayerGlassesCost;
  // A saved choice counts when it equals the item's own index. With g = 3, a stored 3 shows item
  // 3, and any other value falls back to item 0. Hats follow the same rule.
  hero_look::Show(glassesList, Prefs::GetInt(keys::PlayersGlasses(g)) == g ? g : 0, true);
  const int h = SelectionController::checkPlayerHatCost;
  hero_look::Show(hatList, Prefs::GetInt(keys::PlayersHats(h)) == h ? h : 0, true);
  // A count of 5 is what sceneNextButton leaves behind when the set is complete, so the new round
  // starts from 0.
  if (Prefs::GetInt(keys::ResetLevels) == 5) Prefs::SetInt(keys::ResetLevels, 0);
  WireFires();
  Debug::Log("CurrLevelPlay " + std::to_string(Global_Script::CurrLevelPlay.get()));
  Debug::Log("CurrStatement " + std::to_string(Global_Script::CurrStatement.get()));
  Debug::Log("CurrLevelIndex " + std::to_string(Global_Script::CurrLevelIndex.get()));
}

// Each giver stands in the city until its mission is done.
void Game_Controller::ShowGivers() {
  for (int i = 0; i < static_cast<int>(missionCollectors.size()); ++i) {
    const bool done = GiverDone(i);
    Show(missionCollectors[i], !done);
    ShowMarker(missionCollectors[i], !done);
  }
}

// Gives the scene's fires, inactive ones included, a callback that wins the mission when the fire
// goes out. Start and leveling both call this; the callback is assigned, not added, so wiring a
// fire twice still leaves it with one.
void Game_Controller::WireFires() {
  for (FireEffect* fire : FindObjectsOfType<FireEffect>(true)) {
    // The callback holds a Ref and tests it, so a fire that goes out after the controller is gone
    // does nothing.
    fire->onExtinguished = [self = Ref(this)] {
      if (!self) return;
      self->successFuntion();
      Show(self->fireButton, false);
      Show(self->healthBarObject, false);
      // The hose has to be released by hand here. Update reads the button only while it is
      // visible, so once it is hidden the player's release would go unseen and Inputgiven would
      // stay true.
      self->Hosingfalse();
    };
  }
}

// Starts the level in CurrLevelPlay, which must be set beforehand. A number outside the list or
// above 5 hides the givers' markers and starts nothing.
void Game_Controller::leveling() {
  for (const Ref<GameObject>& g : missionCollectors) ShowMarker(g, false);
  const int level = Global_Script::CurrLevelPlay;
  if (level < 0 || level >= static_cast<int>(levels.size()) || level > 5) return;
  Show(levels[level], true);
  switch (level) {
    // Levels 0 and 4 are fought with the hose, so they show its button, the health bar and the
    // water. Levels 2 and 5 bring a vehicle instead, and 1 and 3 need nothing beyond their own
    // object.
    case 0:
    case 4: {
      Show(fireButton, true);
      Show(healthBarObject, true);
      Show(waterParticles, true);
      // The hose aims at this level's fire.
      HoseEffect* hose = player ? player->GetComponentInChildren<HoseEffect>(true) : nullptr;
      // The search stays inside this level, so a fire belonging to another level cannot become the
      // hose's target.
      FireEffect* fire = levels[level] ? levels[level]->GetComponentInChildren<FireEffect>(true) : nullptr;
      if (hose && fire) hose->fire = Ref(fire);
      break;
    }
    case 2: Show(missionVehicle, true); break;
    case 5: Show(missionVehicle1, true); break;
    default: break;
  }
  WireFires();
}

// Passing true switches the meeting zones on, whatever the name suggests. Player_Handler turns a
// zone off when the hero meets its giver, and sceneNextButton passes true to bring the zones back.
void Game_Controller::diableStatements(bool check) {
  for (const Ref<GameObject>& z : statementColliders) Show(z, check);
}

// True hides the play controls and false brings them back. The return also lets the hero walk
// again, except in the car or on the bike, where the walking controller is left as it is.
void Game_Controller::ClearUI(bool check) {
  if (check) {
    Show(completeUI, false);
    return;
  }
  Show(completeUI, true);
  // The controls are back, so are the objective markers.
  HudMarkers::ShowAll();
  if (vehicle_stage::Flag(links::gettingInCar) || vehicle_stage::Flag(links::gettingOnBike)) return;
  if (player)
    if (auto* walker = player->GetComponent<ThirdPersonController>()) walker->set_enabled(true);
}

// Returns false in one case: the stage is armed and its level is on, but the boarded vehicle is
// not the mission's. Update then drops the rest of its frame. Once the stage has begun, armed is
// false and later frames leave by the first return.
bool Game_Controller::VehicleStage(bool boarded, RunStatic<bool>& armed, int level, int mission) {
  if (!boarded || !armed || Global_Script::CurrLevelPlay != level) return true;
  if (!vehicle_stage::IsMissionVehicle(currentVehicle)) return false;
  commercialAdDelay::disableTimer = true;
  vehicle_stage::Begin(Missions, mission, getOutButton);
  armed = false;
  ClearUI(true);
  Debug::Log("enter in mission");
  return true;
}

void Game_Controller::Update() {
  // The vehicle-entry component keeps the vehicle boarded last.
  vehicle_stage::TakeBoarded(currentVehicle);
  // The car belongs to level 2 and starts mission 1; the bike belongs to level 5 and starts
  // mission 3.
  if (!VehicleStage(vehicle_stage::Flag(links::gettingInCar), checkCar, 2, 1)) return;
  if (!VehicleStage(vehicle_stage::Flag(links::gettingOnBike), checkBike, 5, 3)) return;
  if (fireButton && fireButton->activeInHierarchy() &&
      TouchInput::ButtonExists(career_city_controls::Hose)) {
    if (TouchInput::GetButtonDown(career_city_controls::Hose)) Hosingtrue();
    if (TouchInput::GetButtonUp(career_city_controls::Hose)) Hosingfalse();
  }
  // Comes after the button is read, so a press made in this frame already counts as a held hose.
  hero_gauges::RunFireGauge(player.get(), FireObject.get(), _FireHealth.get(), hoseReach,
                            Inputgiven.get());
}

void Game_Controller::LateUpdate() {
  checkSprint = hero_gauges::RunStamina(player.get(), flyScript.get(), staminaBar.get());
}

void Game_Controller::successFuntion() {
  // One payout per mission: a second goal contact or a late delayed call pays nothing more.
  if (completedCheck) return;
  // Set before anything is paid, and kept until sceneNextButton or the next Awake clears it.
  completedCheck = true;
  // Coins come in whole hundreds: a draw of 4 pays 400.
  rewardCoins = Random::Range(1, 9) * 100;
  rewardGems = Random::Range(1, 9);
  // AddCoins and AddGems give back the new balance, so the labels below show totals that already
  // include the reward.
  MainMenu_Script::coinsMainMenu = profile::AddCoins(rewardCoins);
  MainMenu_Script::gemsMainMenu = profile::AddGems(rewardGems);
  SetText(coinText, std::to_string(MainMenu_Script::coinsMainMenu.get()));
  SetText(gemsText, std::to_string(MainMenu_Script::gemsMainMenu.get()));
  SetText(rewardedCoins, std::to_string(rewardCoins.get()));
  SetText(rewardedGems, std::to_string(rewardGems.get()));
  SetText(totalCoins, std::to_string(MainMenu_Script::coinsMainMenu.get()));
  SetText(totalGems, std::to_string(MainMenu_Script::gemsMainMenu.get()));
  HudMarkers::HideAll();
  Show(gameCanvas, false);
  ClearUI(true);
  Show(waterParticles, false);
  hero_look::PlayClip(*this, lvlComplete);
  Show(successPanel, true);
  Show(pauseBtn, false);
  if (Global_Script::CurrLevelPlay == 4) Show(FireParticleObject, false);
}

// The string must match the name registered in Bind, since the delayed call is found by it.
void Game_Controller::successAfter(float time) { Invoke("successFuntion", time); }

void Game_Controller::failFunction() {
  failCheck = true;
  Time::SetTimeScale(0);
  Show(gameCanvas, false);
  ClearUI(true);
  hero_look::PlayClip(*this, lvlFail);
  Show(failPanel, true);
}

// Closes a won mission in a fixed order: the done flag is saved first, and the givers are then
// shown or hidden by reading the flags back, so the one just finished disappears.
void Game_Controller::sceneNextButton() {
  completedCheck = false;
  Time::SetTimeScale(1);
  Show(successPanel, false);
  const int played = Global_Script::CurrLevelPlay;
  if (played >= 0 && played < static_cast<int>(levels.size())) Show(levels[played], false);
  // Flags exist for levels 0 to 4, so winning level 5 marks no giver as done.
  if (played >= 0 && played < kGivers) Prefs::SetInt(keys::CurrentLevelN(played), 1);
  Show(playerJoystick, true);
  diableStatements(true);
  Show(pauseBtn, true);
  HudMarkers::ShowAll();
  int done = 0;
  for (int i = 0; i < static_cast<int>(missionCollectors.size()); ++i) {
    if (GiverDone(i)) {
      Show(missionCollectors[i], false);
      ShowMarker(missionCollectors[i], false);
      // The running count is written at each finished giver. With givers 0, 2 and 3 done, the key
      // is written as 1, 2 and then 3. When none is done it is not written at all.
      Prefs::SetInt(keys::ResetLevels, ++done);
    } else {
      Show(missionCollectors[i], true);
      ShowMarker(missionCollectors[i], true);
    }
  }
  bool allDone = true;
  for (int i = 0; i < kGivers; ++i) allDone = allDone && GiverDone(i);
  if (allDone && Prefs::GetInt(keys::ResetLevels) >= 5) {
    for (const Ref<GameObject>& g : missionCollectors) {
      Show(g, true);
      ShowMarker(g, true);
    }
    // Cleared before the scene is loaded, so that ShowGivers finds the missions open again in the
    // new round.
    for (int i = 0; i < kGivers; ++i) Prefs::SetInt(keys::CurrentLevelN(i), 0);
    SceneManager::LoadScene(scene_id::GamePlayName);
    Show(loadingPanel, true);
  }
  Show(gameCanvas, true);
  Global_Script::CurrStatement = Random::Range(3, 5);
  if (Statement::instance) Statement::instance->newMissionStatement();
}

void Game_Controller::pauseButton() {
  ClickSound();
  pauseCheck = true;
  Time::SetTimeScale(0);
  Show(pausePanel, true);
  Show(gameCanvas, false);
}

// Mirrors pauseButton: the flag, the time scale, the panel and the canvas all have to be turned
// back, or play would stay frozen or without its controls.
void Game_Controller::resumeButton() {
  ClickSound();
  pauseCheck = false;
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  Time::SetTimeScale(1);
  Show(pausePanel, false);
  Show(gameCanvas, true);
}

void Game_Controller::restartButton() {
  ClickSound();
  Time::SetTimeScale(1);
  // These values are static and outlast the scene load, so they are reset by hand. Awake then
  // reads CurrLevelIndex from Prefs again.
  Global_Script::CurrStatement = 0;
  Global_Script::CurrLevelIndex = 0;
  Global_Script::CurrLevelPlay = 0;
  Show(loadingPanel, true);
  SceneManager::LoadScene(scene_id::GamePlayName);
}

void Game_Controller::homeButton() {
  ClickSound();
  Time::SetTimeScale(1);
  Show(loadingPanel, true);
  SceneManager::LoadScene(scene_id::MainMenuName);
}

void Game_Controller::storeButton() {
  ClickSound();
  Time::SetTimeScale(1);
  // The target is the scene just before this one in the build order, so reordering the scenes
  // changes where the button leads.
  async = SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex - 1);
}

void Game_Controller::TimeScaleBtn() { Time::SetTimeScale(1); }
void Game_Controller::checkCanvas(bool on) { Show(gameCanvas, on); }
void Game_Controller::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }
Routine Game_Controller::loadingScreen(int sceneIndex) {
  return RunLoadingScreen(sceneIndex, {loadingPanel, filling, &async});
}

void Game_Controller::dailyRewardVideo() { dailyRewardAddCoins(100); }

void Game_Controller::dailyRewardAddCoins(int coins) { coin_bonus::Credit(coins, {coinText}); }

// The hero's hose and Inputgiven change as a pair: the first does the spraying, and the second is
// what Update hands to the fire gauge.
void Game_Controller::Hosingtrue() {
  hero_gauges::SetHose(player.get(), true);
  Inputgiven = true;
}

void Game_Controller::Hosingfalse() {
  hero_gauges::SetHose(player.get(), false);
  Inputgiven = false;
}

void Game_Controller::ClickSound() { hero_look::PlayClip(*this, Click); }
