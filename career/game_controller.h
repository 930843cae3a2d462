#pragma once
// The stand-alone mission scene's controller: the city, the hero and the career's mission
// levels, but the player picks missions from five givers standing in the world. Each giver
// starts its level when met and leaves once its mission is done; after the fifth the set
// starts over. A success pays a random coin and gem reward at once, with no advert. Shared
// career components reach it through `instance` or by its published names.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shell/career_levels.h"

class Game_Controller : public Behaviour {
 public:
  static inline RunStatic<Ref<Game_Controller>> instance{"Game_Controller.instance"};
  // The scene is paused, failed, won (the idle-ad countdown reads them).
  static inline RunStatic<bool> pauseCheck{"Game_Controller.pauseCheck", false};
  static inline RunStatic<bool> failCheck{"Game_Controller.failCheck", false};
  static inline RunStatic<bool> completedCheck{"Game_Controller.completedCheck", false};
  // Armed on the first frame: boarding the mission car / bike starts its stage once.
  static inline RunStatic<bool> checkCar{"Game_Controller.checkCar", false};
  static inline RunStatic<bool> checkBike{"Game_Controller.checkBike", false};
  static inline RunStatic<bool> checkSprint{"Game_Controller.checkSprint", false};
  static inline RunStatic<bool> Inputgiven{"Game_Controller.Inputgiven", false};  // hose held
  // The last success's reward.
  static inline RunStatic<int> rewardCoins{"Game_Controller.rewardCoins", 0};
  static inline RunStatic<int> rewardGems{"Game_Controller.rewardGems", 0};

  // ---- Scene data ----
  Ref<GameObject> pausePanel, successPanel, failPanel, completeUI, gameCanvas, loadingPanel,
      dialogaward;
  Ref<GameObject> pauseBtn, playerJoystick, flybutton, fireButton, getOutButton, healthBarObject;
  Ref<GameObject> player, mainCamera, waterParticles, FireObject, FireParticleObject, damageEffect,
      missionVehicle, missionVehicle1;
  std::vector<Ref<GameObject>> Missions, CutScenes, levels, glassesList, hatList;
  // The five givers (index = the level each starts) and their meeting zones.
  std::vector<Ref<GameObject>> missionCollectors, statementColliders;
  MaterialPtr PlayerMesh, CapeMesh, MufralMesh;
  std::vector<std::string> PlayerMaterial, CapeMaterial, MufralMaterial;  // textures by skin
  Ref<Text> coinText, gemsText, totalCoins, totalGems, rewardedCoins, rewardedGems;
  Ref<Image> staminaBar, healthBar, _FireHealth, filling;
  AudioClipPtr lvlComplete, lvlFail, Click;
  Ref<FlyingController> flyScript;
  // How near the fire the hero must be for the hose to reach it, metres.
  float hoseReach = 28;

  // ---- Working state ----
  Ref<GameObject> currentVehicle;  // written by the vehicle-entry component
  AsyncOperationPtr async;

  static void Bind(MethodTable<Game_Controller>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // From the shared career components.
  void leveling();
  void diableStatements(bool check);
  void ClearUI(bool check);
  void successFuntion();
  void successAfter(float time);
  void failFunction();
  // Buttons.
  void pauseButton();
  void resumeButton();
  void restartButton();
  void homeButton();
  void storeButton();
  void sceneNextButton();
  void TimeScaleBtn();
  void checkCanvas(bool on);
  void load_screen(int sceneIndex);
  void dailyRewardVideo();
  void dailyRewardAddCoins(int coins);
  void Hosingtrue();
  void Hosingfalse();
  void ClickSound();

 private:
  Routine loadingScreen(int sceneIndex);
  void ShowGivers();
  void WireFires();
  bool VehicleStage(bool boarded, RunStatic<bool>& armed, career_levels::Ride ride);
};
