/*
 * Runs a parking level's dialogs from briefing to result, switching panels, time scale and
 * countdown together. A result usually arrives through OnSuccessAfter or OnFailAfter, which
 * schedule Dia_Success or Dia_Failed by name; diaCalled lets the first of those two win. The
 * success path draws the reward into members that the doubling routines then work on. Btn_Next
 * advances the level, then reloads the parking scene or stops at the mode panel. Reward,
 * level-start and loading work goes to shared routines that receive this dialog's own parts.
 */
#include "shell/game_dialog.h"

#include <string>

#include "monetization/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shell/coin_bonus.h"
#include "shell/fight_leftovers.h"
#include "shell/global_script.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

// Names are registered as strings and must match their users: Invoke finds "Dia_Success" and
// "Dia_Failed" this way, so renaming a method means changing its string here and at the Invoke
// call.
void Game_Dialog::Bind(MethodTable<Game_Dialog>& m) {
  m.Add("StartGame", &Game_Dialog::StartGame);
  m.Add("ShowUI", &Game_Dialog::ShowUI);
  m.Add("ClearUI", &Game_Dialog::ClearUI);
  m.Add("OnSuccessAfter", &Game_Dialog::OnSuccessAfter);
  m.Add("Dia_Success", &Game_Dialog::Dia_Success);
  m.Add("OnFailAfter", &Game_Dialog::OnFailAfter);
  m.Add("Dia_Failed", &Game_Dialog::Dia_Failed);
  m.Add("Dia_Paused", &Game_Dialog::Dia_Paused);
  m.Add("Dia_Resume", &Game_Dialog::Dia_Resume);
  m.Add("Dia_TimesUp", &Game_Dialog::Dia_TimesUp);
  m.Add("ShowAdsWithDelay", &Game_Dialog::ShowAdsWithDelay);
  m.Add("Btn_Main", &Game_Dialog::Btn_Main);
  m.Add("Btn_Restart", &Game_Dialog::Btn_Restart);
  m.Add("Btn_Next", &Game_Dialog::Btn_Next);
  m.Add("resetLevel", &Game_Dialog::resetLevel);
  m.Add("addRewardedCoins", &Game_Dialog::addRewardedCoins);
  m.Add("HomeRestart", &Game_Dialog::HomeRestart);
  m.Add("WatchAdRewardClaim", &Game_Dialog::WatchAdRewardClaim);
  m.Add("WatchAd2xReward", &Game_Dialog::WatchAd2xReward);
  m.Add("DoubleReward", &Game_Dialog::DoubleReward);
  m.Add("LevelLoad", &Game_Dialog::LevelLoad);
  m.Add("BEULevels", &Game_Dialog::BEULevels);
  m.Add("parkingLevels", &Game_Dialog::parkingLevels);
  m.Add("skipeModeSelectionPanel", &Game_Dialog::skipeModeSelectionPanel);
  m.Add("dailyRewardAddCoins", &Game_Dialog::dailyRewardAddCoins);
  m.Add("dailyRewardVideo", &Game_Dialog::dailyRewardVideo);
  m.Add("load_screen", &Game_Dialog::load_screen);
  m.Add("checkLoadingImages", &Game_Dialog::checkLoadingImages);
  m.Add("loadLevel", &Game_Dialog::loadLevel);
  m.Field("modecheckConfirm", &Game_Dialog::modecheckConfirm);
  m.Field("CoinText", &Game_Dialog::CoinText);
  m.Field("GemsText", &Game_Dialog::GemsText);
  m.Field("totalCoins", &Game_Dialog::totalCoins);
  m.Field("rewardedCoins", &Game_Dialog::rewardedCoins);
  m.Field("levelProgressCoins", &Game_Dialog::levelProgressCoins);
  m.Field("powerCoins", &Game_Dialog::powerCoins);
  m.Field("totalRewardedCoins", &Game_Dialog::totalRewardedCoins);
  m.Field("StatementPanel", &Game_Dialog::StatementPanel);
  m.Field("successPanel", &Game_Dialog::successPanel);
  m.Field("failedPanel", &Game_Dialog::failedPanel);
  m.Field("pausedPanel", &Game_Dialog::pausedPanel);
  m.Field("modePanel", &Game_Dialog::modePanel);
  m.Field("dialogaward", &Game_Dialog::dialogaward);
  m.Field("loadingPanel", &Game_Dialog::loadingPanel);
  m.Field("PauseBtn", &Game_Dialog::PauseBtn);
  m.Field("GameControls", &Game_Dialog::GameControls);
  m.Field("successBtns", &Game_Dialog::successBtns);
  m.Field("rewardBtns", &Game_Dialog::rewardBtns);
  m.Field("reward2x", &Game_Dialog::reward2x);
  m.Field("mainCamera", &Game_Dialog::mainCamera);
  m.Field("filling", &Game_Dialog::filling);
  m.Field("skyboxList", &Game_Dialog::skyboxList);
  m.Field("rewardLoadingImages", &Game_Dialog::rewardLoadingImages);
  m.Field("levelProgress_Coins", &Game_Dialog::levelProgress_Coins);
  m.Field("power_Coins", &Game_Dialog::power_Coins);
  m.Field("rewarded_Coins", &Game_Dialog::rewarded_Coins);
  m.Field("totalRewarded_Coins", &Game_Dialog::totalRewarded_Coins);
}

namespace {
// Accepts an empty reference, so a scene that lacks an object such as GameControls can still go
// through every dialog.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, int v) {
  if (t) t->text = std::to_string(v);
}
void HideMediumBanner() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
}
}  // namespace

// ---- Opening ----

void Game_Dialog::Awake() {
  instance = Ref(this);
  SetText(CoinText, Prefs::GetInt(keys::Coins));
  SetText(GemsText, Prefs::GetInt(keys::Gems));
  // The sky choice is looked up by its published name, and the pointer is tested before use. An
  // index outside 0 to 3, or beyond a shorter skyboxList, leaves the scene's sky as it is.
  if (auto* k = peer::Static(links::skyboxIndex)) {
    int i = k->get();
    if (i >= 0 && i <= 3 && i < static_cast<int>(skyboxList.size()))
      RenderSettings::SetSkybox(skyboxList[i]);
  }
}

void Game_Dialog::Start() {
  fight_leftovers::DestroyIfLeftFight();
  if (Ads_Manager::instance) {
    Ads_Manager::instance->ShowSmallBanner();
    Ads_Manager::instance->ShowSmallBanner2();
  }
  // Both flags are statics that outlast the scene. If diaCalled stayed true from the previous
  // level, Dia_Success and Dia_Failed would return early and show no panel.
  isGameOver = false;
  diaCalled = false;
}

// ---- Play, pause and resume ----

void Game_Dialog::StartGame() {
  PlayClip(buttonSound);
  Time::SetTimeScale(1);
  Show(StatementPanel, false);
  Show(PauseBtn, true);
  SetCountdownPaused(false);
  HideMediumBanner();
}

void Game_Dialog::ShowUI() { Show(PauseBtn, true); }

void Game_Dialog::ClearUI() {
  Show(PauseBtn, false);
  Show(GameControls, false);
}

// Stops the level twice over: the time scale halts game time, and the separate countdown flag
// halts the level clock. Dia_Resume has to reverse both.
void Game_Dialog::Dia_Paused() {
  // Asked to use unscaled time because the next line sets the time scale to 0, after which a wait
  // counted in game time would not end.
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel(/*useUnscaledTime=*/true);
  Time::SetTimeScale(0);
  PlayClip(buttonSound);
  SetCountdownPaused(true);
  Show(GameControls, false);
  Show(pausedPanel, true);
  ClearUI();
}

void Game_Dialog::Dia_Resume() {
  HideMediumBanner();
  Time::SetTimeScale(1);
  PlayClip(buttonSound);
  SetCountdownPaused(false);
  Show(PauseBtn, true);
  Show(GameControls, true);
  Show(pausedPanel, false);
}

// ---- Results ----

void Game_Dialog::OnSuccessAfter() {
  Show(PauseBtn, false);
  // The car is parked: the clock must not turn the win into a time-up while the panel waits.
  SetCountdownPaused(true);
  // The success panel follows 8 game seconds later. Until then the level camera is off;
  // Dia_Success switches it back on.
  Invoke("Dia_Success", 8.0f);
  SetCamera(false);
}

void Game_Dialog::Dia_Success() {
  // Repeated from OnSuccessAfter because this method is also bound by name and can be called
  // directly, without that step.
  SetCountdownPaused(true);
  // Only the first result of a level counts.
  if (diaCalled) return;
  SetCamera(true);
  // Set before the reward is drawn, so a second call in the same level cannot draw another reward
  // or replace the amounts on the panel.
  diaCalled = true;
  isGameOver = true;
  ClearUI();
  PlayClip(lvlComplete);
  panel_routines::InterstitialBehindPanel();
  // Reads the run-time copy of the balance, whereas Awake fills CoinText from the stored one.
  SetText(totalCoins, MainMenu_Script::coinsMainMenu);

  panel_routines::LevelReward r = panel_routines::DrawLevelReward();
  // The amounts are kept in members because the panel outlives this call: doubleRewardParts later
  // hands out a pointer to totalRewarded_Coins.
  levelProgress_Coins = r.levelProgress_Coins;
  power_Coins = r.power_Coins;
  rewarded_Coins = r.rewarded_Coins;
  totalRewarded_Coins = r.totalRewarded_Coins;
  // A newly drawn reward has not been doubled yet, so the flag shared with the doubling routines
  // starts again at false.
  rewardPaid = false;
  panel_routines::ShowLevelReward(r, levelProgressCoins, powerCoins, rewardedCoins,
                                  totalRewardedCoins);

  profile::ParkingSuccessUnlock();
  Show(PauseBtn, false);
  Show(successPanel, true);
}

void Game_Dialog::OnFailAfter(float t) { Invoke("Dia_Failed", t); }

void Game_Dialog::Dia_Failed() {
  SetCountdownPaused(true);
  // Comes before the diaCalled test, so the sound on the camera object stops even when a result
  // has already been shown.
  if (mainCamera)
    if (auto* source = mainCamera->GetComponent<AudioSource>()) source->Stop();
  if (diaCalled) return;
  diaCalled = true;
  isGameOver = true;
  PlayClip(lvlFail);
  Show(GameControls, false);
  ClearUI();
  Show(failedPanel, true);
  profile::RecordParkingFailure();
  Show(PauseBtn, false);
  panel_routines::InterstitialBehindPanel();
}

void Game_Dialog::Dia_TimesUp() {
  Prefs::SetInt(keys::InventoryStoredToLoad, 0);
  // Ends the coroutines running on this object, including a scene load started through
  // load_screen, before the failure panel goes up.
  StopAllCoroutines();
  Show(GameControls, false);
  Show(PauseBtn, false);
  ClearUI();
  Show(failedPanel, true);
  panel_routines::InterstitialBehindPanel();
}

void Game_Dialog::ShowAdsWithDelay() {
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel();
}

// ---- Leaving the level ----

void Game_Dialog::Btn_Main() {
  PlayClip(buttonSound);
  SceneManager::LoadScene(scene_id::MainMenuName);
}

void Game_Dialog::Btn_Restart() {
  PlayClip(buttonSound);
  // Restart can be pressed while paused at time scale 0. The scale is global, so it is restored
  // before the parking scene loads again.
  Time::SetTimeScale(1);
  SceneManager::LoadScene(scene_id::ParkingGameName);
}

void Game_Dialog::Btn_Next() {
  HideMediumBanner();
  isNext = true;
  modeCheck += 1;
  PlayClip(buttonSound);
  Time::SetTimeScale(1);
  Debug::Log("<color=green>checklevelNext: </color>" +
             std::to_string(Global_Script::CurrLevelIndexParking.get()));
  // Tested before the level is advanced. A stored level equal to kParkingLevels already counts as
  // the last one, so the player goes to level selection and neither the index nor the stored level
  // moves.
  bool lastLevel = Prefs::GetInt(keys::CurrentLevel) >= profile::kParkingLevels;
  if (lastLevel) {
    SceneManager::LoadScene(scene_id::LevelSelectionName);
    return;
  }
  // Advanced and stored before the mode panel can appear, because skipping that panel just loads
  // the parking scene. For example, index 4 becomes 5 and 5 is stored, so both ways on open level
  // 5.
  Global_Script::CurrLevelIndexParking += 1;
  Prefs::SetInt(keys::CurrentLevel, Global_Script::CurrLevelIndexParking);
  // Every few levels the player is offered the other modes; the panel's skip goes on.
  if (modeCheck == modecheckConfirm) {
    Show(modePanel, true);
    return;
  }
  SceneManager::LoadScene(scene_id::ParkingGameName);
}

void Game_Dialog::resetLevel() {
  SceneManager::LoadScene(scene_id::ParkingGameName);
  StartGame();
}

void Game_Dialog::addRewardedCoins() { PlayClip(buttonSound); }

void Game_Dialog::HomeRestart(std::string) {}

// ---- The level reward ----

panel_routines::DoubleRewardParts Game_Dialog::doubleRewardParts() {
  return {&totalRewarded_Coins, totalCoins, reward2x, "", &rewardPaid};
}

void Game_Dialog::WatchAdRewardClaim() {
  // The lambda is the reward step handed to the shared routine. It calls the vehicle reward by
  // name first, then shows dialogaward, and it uses this object when it runs.
  panel_routines::WatchAdRewardClaim(*this, {}, [this] {
    // The vehicle reward lives with the hero screens; reached by the names it publishes.
    peer::Call(peer::FindController(links::rewardVehicles), links::rewardVehicles_giveReward.name);
    Show(dialogaward, true);
  });
}

void Game_Dialog::WatchAd2xReward() {
  // Unlike the claim above, this lambda captures nothing. It looks up the congratulations panel
  // when it runs and does nothing if the panel is not found.
  panel_routines::WatchAd2xReward(*this, {}, doubleRewardParts(), /*creditCoins=*/true, [] {
    if (auto congrats = peer::ObjectField(peer::FindController(links::BEU_PanelsManager),
                                          links::BEU_CongratsPanel.name))
      congrats->SetActive(true);
  });
}

void Game_Dialog::DoubleReward() { panel_routines::DoubleReward(doubleRewardParts()); }

// ---- The mode panel ----

panel_routines::LevelStartParts Game_Dialog::levelStartParts() {
  return {&modeCheck.get(),
          [this] { PlayClip(buttonSound); },
          {},
          [this](int scene) { load_screen(scene); }};
}

void Game_Dialog::LevelLoad(int i) { panel_routines::LevelLoad(i, levelStartParts()); }
void Game_Dialog::BEULevels(int n) { panel_routines::BEULevels(n, levelStartParts()); }
void Game_Dialog::parkingLevels(int n) { panel_routines::parkingLevels(n, levelStartParts()); }

void Game_Dialog::skipeModeSelectionPanel() {
  panel_routines::ModePanelSkipParts parts;
  parts.counter = &modeCheck.get();
  parts.modecheckConfirm = modecheckConfirm;
  parts.modePanel = modePanel;
  parts.loadingPanel = loadingPanel;
  // Loads the parking scene without touching the level, since Btn_Next advanced it before showing
  // the panel.
  parts.go = [] { SceneManager::LoadScene(scene_id::ParkingGameName); };
  panel_routines::skipeModeSelectionPanel(parts);
}

// ---- The +100 coin bonus ----

void Game_Dialog::dailyRewardAddCoins(int c) { coin_bonus::Credit(c, {CoinText}); }
void Game_Dialog::dailyRewardVideo() { coin_bonus::VideoBonus({CoinText}); }

// ---- Scene loading ----

void Game_Dialog::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine Game_Dialog::loadingScreen(int sceneIndex) {
  // The address of async lets the shared routine store the running load in this controller, which
  // must therefore live as long as the routine.
  return RunLoadingScreen(sceneIndex, {loadingPanel, filling, &async});
}

void Game_Dialog::checkLoadingImages(bool on) { ShowLoadingImages(rewardLoadingImages, on); }

void Game_Dialog::loadLevel() {
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

// ---- Helpers ----

void Game_Dialog::PlayClip(const AudioClipPtr& clip) {
  if (!clip) return;
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void Game_Dialog::SetCountdownPaused(bool paused) {
  // Written through the published link, which keeps this dialog free of a dependency on the class
  // that owns the countdown.
  peer::SetStatic(links::isGamePaused, paused);
}

void Game_Dialog::SetCamera(bool on) {
  if (!mainCamera) return;
  // Switches the Camera component, not its object, so the object stays active and the audio source
  // that Dia_Failed stops can keep playing while the view is off.
  if (auto* camera = mainCamera->GetComponent<Camera>()) camera->set_enabled(on);
}
