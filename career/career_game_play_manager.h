#pragma once
// The career city's controller: the level to play (CareerLevel), its objects and cut scene,
// the coin and gem read-outs, stamina, the fire gauge and the hose, the level's end (gems and
// the unlock on success, the fail panel), the pause, restart, home and next buttons and the
// interstitials around them. Other career components reach it through `instance`.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shell/career_levels.h"
#include "shell/mode_links.h"
#include "shell/reward_routines.h"

class CareerGamePlayManager : public Behaviour {
 public:
  static inline RunStatic<Ref<CareerGamePlayManager>> instance{"CareerGamePlayManager.instance"};
  static inline RunStatic<int> rewardGems{"CareerGamePlayManager.rewardGems", 0};
  static inline RunStatic<int> modecheck{"CareerGamePlayManager.modecheck", 0};
  static inline RunStatic<bool> Inputgiven{"CareerGamePlayManager.Inputgiven", false};

  // ---- Scene data ----
  Ref<GameObject> pausePanel, successPanel, failPanel, modesPanel, loadingPanel, completeUI,
      gameCanvas, dialogaward, panelButtons, rewardButtons, successBtns, rewardBtns, successInapp;
  Ref<GameObject> pauseBtn, TwoxrewardBtn, playerJoystick, flybutton, fireButton, getOutButton,
      healthBarObject;
  Ref<GameObject> player, mainCamera, waterParticles, FireObject, FireParticleObject, damageEffect,
      missionVehicle, missionVehicle1;
  std::vector<Ref<GameObject>> Missions, CutScenes, levels, glassesList, gpPanels;
  std::vector<std::string> PlayerMaterial;  // hero skin textures
  MaterialPtr PlayerMesh, brakeLightMaterial;
  Ref<Text> coinText, gemsText, totalCoins, totalGems, rewardedCoins, rewardedGems,
      levelProgressCoins, powerCoins, totalRewardedCoins;
  Ref<Image> staminaBar, healthBar, _FireHealth, filling;
  AudioClipPtr lvlComplete, lvlFail, Click;
  Ref<FlyingController> flyScript;
  Ref<TextMesh> playerName;
  int modecheckConfirm = 3;
  bool checkCar = false, checkBike = false;
  bool isTesting = false;
  int testLevel = 0;
  // How near the fire the hero must be for the hose to reach it, metres.
  float hoseReach = 28;

  // ---- Working state ----
  int levelindex = 0;
  int levelProgress_Coins = 0, power_Coins = 0, rewarded_Coins = 0, totalRewarded_Coins = 0;
  bool successCheck = false, reward2x = false;
  bool rewardPaid = false;  // the success panel has paid its coins (claim or 2x)
  bool checkSprint = false;
  Ref<GameObject> currentVehicle;  // written by the vehicle-entry component
  AsyncOperationPtr async;

  static void Bind(MethodTable<CareerGamePlayManager>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void leveling();
  void ClearUI(bool check);
  void successFuntion();
  void successAfter(float time);
  void failFunction();
  void pauseButton();
  void resumeButton();
  void ShowAdsWithDelay();
  void restartButton();
  void homeButton();
  void ActiveLevelPanel();
  void loadLevel();
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void sceneNextButton();
  void skipeModeSelectionPanel();
  void WatchAdRewardClaim();
  void WatchAd2xReward();
  void DoubleReward();
  void addRewardedCoins();
  void LevelLoad(int i);
  void BEULevels(int n);
  void parkingLevels(int n);
  void dailyRewardVideo();
  void dailyRewardAddCoins(int coins);
  void Hosingtrue();
  void Hosingfalse();
  void ClickSound();
  // The fire of a fire level is out.
  void FireExtinguished();

 private:
  panel_routines::DoubleRewardParts doubleRewardParts();
  void WireFires();
  void NextTarget(int sceneIndex);
  // The mission vehicle's stage of a level that rides `ride`, once the hero is aboard.
  bool VehicleStage(const links::Static<bool>& flag, bool& armed, career_levels::Ride ride);
};
