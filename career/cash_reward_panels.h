#pragma once
// Cash around an ad offer: the level-reward panel (books the level's cash, a scripted
// video-loading countdown, a tripled reward paid once per opening) and the city's cash rush
// (an interstitial, then the cash pick-ups out for 30 seconds on a timer).
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class GiveRewardvideoAd : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> LoadingPanel, loadCircle, internetprob, loadingVideoText, videoLoadingFailed;
  Ref<Text> LoadingCounterText, currRewardText, NewRewardText, TotalCash;
  Ref<GameObject> LevelReward, NewReward;
  Ref<Button> RewardButton;

  // Working state.
  bool OneTimeReward = true;

  static void Bind(MethodTable<GiveRewardvideoAd>& m);
  void OnEnable() override;
  void WatchRevardVideo();
  void GiveReward();

 private:
  Routine Loading();
  void Digits(const char* s);
};

class SpawnMoney : public Behaviour {
 public:
  static inline RunStatic<Ref<SpawnMoney>> instance{"SpawnMoney.instance"};

  // Scene data.
  Ref<GameObject> Money;
  Ref<Button> CashButton, cashRewardButton;
  Ref<Image> backGround, hand;
  Ref<Text> TimeText;

  // Working state.
  float timer = 60;
  bool timeRunning = false;

  static void Bind(MethodTable<SpawnMoney>& m);
  void Awake() override;
  void Update() override;
  void watchVideoRewardCash();
  void onClickMoney();
  void giveReward();
  void rewardVideoLoading();
  void ActivateCash();
  void DeactivateCash();

 private:
  Routine NextFrameThen();
};
