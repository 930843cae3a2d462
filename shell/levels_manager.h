#pragma once
// The mode screen (scene 3): the four mode icons, the career level panel, the rewarded unlock
// of the next career level, the shop panel, and the way out to the selection scene.
#include <vector>

#include "platform/engine/engine.h"

class Animator;
class AudioSource;
class Button;
class Image;
class Text;

class LevelsManager : public Behaviour {
 public:
  static inline RunStatic<Ref<LevelsManager>> instance{"LevelsManager.instance"};

  static constexpr float kLevelDelaySeconds = 2.0f;

  // Scene data.
  std::vector<Ref<Button>> TotalLevels;   // career level buttons, index = level (0 to 5)
  std::vector<Ref<Animator>> modesTween;  // one, drawn at random, plays when the screen opens
  Ref<GameObject> ModesPanel;
  Ref<GameObject> LevelsPanel;
  Ref<GameObject> ParkingLevelPanel;
  Ref<GameObject> BEULevelPanel;
  Ref<GameObject> RingFightPanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> ShopPanel;
  Ref<GameObject> dialogaward;
  Ref<GameObject> MissionMode_Sel_Img;
  Ref<GameObject> ParkingMode_Sel_Img;
  Ref<GameObject> BeatEmUp_Sel_Img;
  Ref<Text> CoinText;
  Ref<Text> GemsText;
  Ref<Image> filling;
  Ref<AudioSource> Click;

  // Working state.
  int unlocklevelindex = 0;  // UnlockLevel when the screen opened or after an unlock
  int selectedMode = 0;      // 1 career, 2 parking, 3 beat 'em up, 4 ring fight
  AsyncOperationPtr async;

  static void Bind(MethodTable<LevelsManager>& m);

  void Awake() override;
  void Start() override;
  void Update() override;

  void ModeSelectionBtn(int m);
  void SelectBtn();
  void CareerBtn();
  void ParkingBtn();
  void BeatEmUp();
  void RingFightBtn();
  void LevelBackBtn();
  void MissionBtn();
  void ModesBackBtn();
  void LevelLoad(int i);
  void LoadLevelDelay();
  void UnlockLevelRewarded();
  void GiveReward();
  void ShopOpen();
  void ShopClose();
  void ClickSound();
  void addRewardedCoins();
  void dailyRewardAddCoins(int c);
  void dailyRewardVideo();
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void checkLoadingImages(bool on);
  void claimLoadAD();
  void loadLevel();

 private:
  void GiveRewardAndAward();
  // The balances shown; the texts change only when the store does.
  int shownCoins_ = -1, shownGems_ = -1;
  bool shownOnce_ = false;
};
