#pragma once
// The ring's pause and result panel handlers, and the three reward buttons of the shared
// result panel that pay through rewarded videos.
#include <string>
#include <vector>

#include "fight/skin_fill.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Ring_PanelsManager : public Behaviour, public SkinProgressFill {
 public:
  static inline RunStatic<Ref<Ring_PanelsManager>> instance{"Ring_PanelsManager.instance"};

  // ---- Scene data ----
  std::vector<Ref<GameObject>> rewardLoadingImages;
  Ref<Animator> victoryAnim;
  Ref<GameObject> pausePanel;
  Ref<GameObject> loading;
  Ref<Image> filling;
  Ref<Text> totalCoins;

  // ---- Working state ----
  int rewarded_Coins = 0;
  int levelProgress_Coins = 0;
  int power_Coins = 0;
  int totalRewarded_Coins = 0;
  AsyncOperationPtr async;

  static void Bind(MethodTable<Ring_PanelsManager>& m);

  void Awake() override;
  void Start() override;

  void Pause();
  void Resume();
  void Next();
  void Restart();
  void Home();
  void ShowSmallBanner();
  void PanelShowAds();
  void checkLoadingImages(bool on);
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void ClaimSkin();
  void VictoryEvent();
  void WatchAdRewardClaim();
  void WatchAd2xReward();
  void DoubleReward();
  void bannerCalls() {}
  void HomeRestart(std::string) {}
};
