#pragma once
// The three level screens of scene 3 (parking, beat 'em up, ring fight). They share one
// layout and one flow; each screen names its key, its level count, how it records a choice
// and how its rewarded unlock ends.
#include <vector>

#include "platform/engine/engine.h"
#include "shell/level_button.h"

class AudioSource;
class Button;
class Image;
class Text;

class LevelScreen : public Behaviour {
 public:
  static constexpr float kLevelDelaySeconds = 2.0f;

  // Scene data.
  std::vector<Ref<Button>> levelsContent;  // index = level number - 1
  Ref<GameObject> loading;
  Ref<Image> filling;
  Ref<GameObject> UnlockButton;  // the rewarded unlock
  Ref<Text> CoinText;
  Ref<Text> GemsText;
  Ref<AudioSource> buttonSound;
  std::vector<Ref<GameObject>> rewardLoadingImages;

  // Working state.
  AsyncOperationPtr async;

  static void Bind(MethodTable<LevelScreen>& m);

  void Start() override;

  void Levels(int n);
  void LevelsDelay();
  void UnlockLevelRewarded();
  void GiveReward();
  void addRewardedCoins();
  void dailyRewardAddCoins(int c);
  void dailyRewardVideo();
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void checkLoadingImages(bool on);
  void claimLoadAD() {}

  // The highest open level of this screen, as stored.
  int UnlockedMaximum() const { return Prefs::GetInt(Rule().key); }

 protected:
  struct Rewarded {
    bool withoutAds;  // unlock at once when there is no ad service
    bool showAward;   // show the mode screen's reward panel after the unlock
  };
  virtual level_button::UnlockRule Rule() const = 0;
  // Repairs the stored levels on opening; returns whether the unlock button goes.
  virtual bool RepairOnOpen() = 0;
  virtual void LogOnOpen(int) {}
  virtual void LogOpenButton(int) {}
  // Before the test of Levels(n) (the parking screen logs its maximum there).
  virtual void BeforeLevelTest() {}
  virtual void RecordChoice(int n) = 0;
  virtual Rewarded RewardedEnd() const = 0;

 private:
  void PlayButtonSound();
  void GiveRewardAndAward();
};

// Parking: 20 levels, LevelLock.
class Mission_Selection : public LevelScreen {
 public:
  static inline RunStatic<Ref<Mission_Selection>> instance{"Mission_Selection.instance"};
  static void Bind(MethodTable<Mission_Selection>& m) { m.Inherit<LevelScreen>(); }
  void Awake() override { instance = Ref(this); }

 protected:
  level_button::UnlockRule Rule() const override;
  bool RepairOnOpen() override;
  void BeforeLevelTest() override;
  void RecordChoice(int n) override;
  Rewarded RewardedEnd() const override { return {true, false}; }
};

// Beat 'em up: 30 levels on the fight counter shared with the ring.
class BEU_Mission_Selection : public LevelScreen {
 public:
  static inline RunStatic<Ref<BEU_Mission_Selection>> instance{"BEU_Mission_Selection.instance"};
  static inline RunStatic<int> levelSelected{"BEU_Mission_Selection.levelSelected", 0};
  static void Bind(MethodTable<BEU_Mission_Selection>& m) { m.Inherit<LevelScreen>(); }
  void Awake() override { instance = Ref(this); }

 protected:
  level_button::UnlockRule Rule() const override;
  bool RepairOnOpen() override;
  void LogOnOpen(int level) override;
  void LogOpenButton(int index) override;
  void RecordChoice(int n) override;
  Rewarded RewardedEnd() const override { return {true, true}; }
};

// Ring fight: 30 levels on the same counter.
class Ring_Mission_Selection : public LevelScreen {
 public:
  static inline RunStatic<Ref<Ring_Mission_Selection>> instance{"Ring_Mission_Selection.instance"};
  static inline RunStatic<int> levelSelected{"Ring_Mission_Selection.levelSelected", 0};
  static void Bind(MethodTable<Ring_Mission_Selection>& m) { m.Inherit<LevelScreen>(); }
  void Awake() override { instance = Ref(this); }

 protected:
  level_button::UnlockRule Rule() const override;
  bool RepairOnOpen() override;
  void LogOnOpen(int level) override;
  void LogOpenButton(int index) override;
  void RecordChoice(int n) override;
  Rewarded RewardedEnd() const override { return {false, true}; }
};
