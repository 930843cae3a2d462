#pragma once
// The fight scene's panel controller: the pause, mode and result panels of both fight modes,
// the skin-progress panel, the level reward and the roads out of the fight.
#include <string>
#include <vector>

#include "fight/skin_fill.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "shell/reward_routines.h"

class BEU_PanelsManager : public Behaviour, public SkinProgressFill {
 public:
  static inline RunStatic<Ref<BEU_PanelsManager>> instance{"BEU_PanelsManager.instance"};
  // Set once the player leaves a fight through this controller; the menus then clear the
  // persistent fight HUD. Never cleared.
  static inline RunStatic<bool> isNotGameplay{"BEU_PanelsManager.isNotGameplay", false};
  static inline RunStatic<int> modeCheck{"BEU_PanelsManager.modeCheck", 0};

  // ---- Scene data ----
  int modecheckConfirm = 3;
  Ref<GameObject> pausePanel;
  Ref<GameObject> modePanel;
  Ref<GameObject> loading;
  Ref<Image> filling;
  Ref<GameObject> PlayerTextureFillPanel;
  Ref<GameObject> claimBtn;
  Ref<GameObject> fader;
  Ref<GameObject> touchScreen;
  Ref<GameObject> sunWheel;
  Ref<GameObject> CongratsPanel;
  // The claim buttons of the success panels, swapped by the skin reward's claim.
  Ref<GameObject> successBtns;
  Ref<GameObject> rewardBtns;
  // The HUD's mask icons, one per mask pick-up.
  std::vector<Ref<GameObject>> maskImages;
  Ref<GameObject> LevelsNo;
  Ref<Text> levelNo;
  Ref<Animator> victoryAnim;
  AudioClipPtr Click;
  std::vector<Ref<GameObject>> rewardLoadingImages;
  Ref<Text> totalCoins;
  Ref<Text> rewardedCoins;
  Ref<Text> levelProgressCoins;
  Ref<Text> powerCoins;
  Ref<Text> totalRewardedCoins;
  // The result menu's 2x button and the rows of the reward figures (labels and values).
  Ref<GameObject> reward2xBtn;
  std::vector<Ref<GameObject>> rewardRows;

  // ---- Working state ----
  int rewarded_Coins = 0;
  int levelProgress_Coins = 0;
  int power_Coins = 0;
  int totalRewarded_Coins = 0;
  bool rewardPaid = false;  // this opening of the result menu has paid its 2x
  AsyncOperationPtr async;

  static void Bind(MethodTable<BEU_PanelsManager>& m);

  void Awake() override;

  void Pause();
  void Resume();
  void Next();
  void Restart();
  void Home();
  void skipeModeSelectionPanel();
  void ClaimSkin();
  void WatchAdRewardClaim();
  void WatchAd2xReward();
  void DoubleReward();
  void LevelLoad(int k);
  void BEULevels(int n);
  void parkingLevels(int n);
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void checkLoadingImages(bool on);
  void ShowSmallBanner();
  void VictoryEvent();
  void ShowWinAD();
  void ShowFailAd();
  void delaypanel();
  void prop();
  void claimLoadAD() {}
  void HomeRestart(std::string) {}

  // The claim step's reward: drawn, shown, not yet paid.
  void DrawReward();
  // A ring win pays no coins: the result menu shows the balance only.
  void ShowBalanceOnly();
  panel_routines::DoubleRewardParts doubleRewardParts();

 private:
  void PlayClick();
  void ShowRewardFigures(bool on);
  panel_routines::LevelStartParts levelStartParts();
};
