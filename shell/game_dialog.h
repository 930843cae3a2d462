#pragma once
// The parking level's dialogs: start, pause, resume, success, failure and time-up panels,
// the level reward, the road to the next level and the mode panel that offers the other
// modes every few levels.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "shell/reward_routines.h"

class Image;
class Material;
class Text;

class Game_Dialog : public Behaviour {
 public:
  static inline RunStatic<Ref<Game_Dialog>> instance{"Game_Dialog.instance"};
  static inline RunStatic<bool> isGameOver{"Game_Dialog.isGameOver", false};
  static inline RunStatic<bool> isNext{"Game_Dialog.isNext", false};
  static inline RunStatic<bool> diaCalled{"Game_Dialog.diaCalled", false};
  // Presses of the next button since the mode panel was last skipped or a mode chosen.
  static inline RunStatic<int> modeCheck{"Game_Dialog.modeCheck", 0};

  // ---- Scene data ----
  int modecheckConfirm = 3;  // the count at which the next button shows the mode panel
  Ref<Text> CoinText;
  Ref<Text> GemsText;
  Ref<Text> totalCoins;
  Ref<Text> rewardedCoins;
  Ref<Text> levelProgressCoins;
  Ref<Text> powerCoins;
  Ref<Text> totalRewardedCoins;
  Ref<GameObject> StatementPanel;  // the briefing shown at the start
  Ref<GameObject> successPanel;
  Ref<GameObject> failedPanel;
  Ref<GameObject> pausedPanel;
  Ref<GameObject> modePanel;
  Ref<GameObject> dialogaward;
  Ref<GameObject> loadingPanel;
  Ref<GameObject> PauseBtn;
  Ref<GameObject> GameControls;  // may be absent
  Ref<GameObject> successBtns;
  Ref<GameObject> rewardBtns;
  Ref<GameObject> reward2x;
  Ref<GameObject> mainCamera;  // carries the level's camera
  Ref<Image> filling;
  std::vector<std::string> skyboxList;  // the four sky materials, by changeSkyboxes.skyboxIndex
  AudioClipPtr lvlComplete;             // clips, played once through this object's audio source
  AudioClipPtr lvlFail;
  AudioClipPtr buttonSound;
  std::vector<Ref<GameObject>> rewardLoadingImages;

  // ---- Working state ----
  int levelProgress_Coins = 0;
  int power_Coins = 0;
  int rewarded_Coins = 0;
  int totalRewarded_Coins = 0;
  bool rewardPaid = false;  // this success panel has paid its 2x
  AsyncOperationPtr async;

  static void Bind(MethodTable<Game_Dialog>& m);

  void Awake() override;
  void Start() override;

  void StartGame();
  void ShowUI();
  void ClearUI();
  void OnSuccessAfter();
  void Dia_Success();
  void OnFailAfter(float t);
  void Dia_Failed();
  void Dia_Paused();
  void Dia_Resume();
  void Dia_TimesUp();
  void ShowAdsWithDelay();
  void Btn_Main();
  void Btn_Restart();
  void Btn_Next();
  void resetLevel();
  void addRewardedCoins();
  void HomeRestart(std::string);

  // The level reward.
  void WatchAdRewardClaim();
  void WatchAd2xReward();
  void DoubleReward();

  // The mode panel.
  void LevelLoad(int i);
  void BEULevels(int n);
  void parkingLevels(int n);
  void skipeModeSelectionPanel();

  // The +100 coin bonus.
  void dailyRewardAddCoins(int c);
  void dailyRewardVideo();

  // Scene loading.
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void checkLoadingImages(bool on);
  void loadLevel();

  // The parts the shared routines act on.
  panel_routines::DoubleRewardParts doubleRewardParts();
  panel_routines::LevelStartParts levelStartParts();

 private:
  void PlayClip(const AudioClipPtr& clip);
  void SetCountdownPaused(bool paused);
  void SetCamera(bool on);
};
