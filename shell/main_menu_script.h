#pragma once
// The main menu (scene 2): hero name, coin and gem balances and their run-time copies, the
// daily reward's crediting routines, outside links, exit confirmation and Play.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "shell/coin_bonus.h"

class AudioSource;
class InputField;
class Text;

class MainMenu_Script : public Behaviour {
 public:
  static inline RunStatic<Ref<MainMenu_Script>> instance{"MainMenu_Script.instance"};
  // Run-time copies of the balances the purchase screens use.
  static inline RunStatic<int> coinsMainMenu{"MainMenu_Script.coinsMainMenu", 0};
  static inline RunStatic<int> gemsMainMenu{"MainMenu_Script.gemsMainMenu", 0};

  // Scene data.
  Ref<GameObject> dailyRewardPanel;  // carries Check_Daily_Reward
  Ref<GameObject> dailyRewardxBtn;
  Ref<GameObject> dailyRewardClaim;
  Ref<GameObject> dailyRewardNoThanks;
  Ref<GameObject> watchVideo;   // the +100 bonus button
  Ref<GameObject> dialogaward;  // reward received
  Ref<GameObject> dialogexit;   // exit confirmation
  Ref<GameObject> shopPanel;
  Ref<Text> coinsText;
  Ref<Text> gemsText;
  Ref<Text> rewardText;
  Ref<Text> NameText;
  Ref<InputField> playerName;
  Ref<AudioSource> Click;
  std::vector<Ref<GameObject>> RewardedBtns;
  // Outside addresses (configuration).
  std::string feedbackUrl;
  std::string moreAppsUrl;
  std::string privacyPolicyUrl;
  std::string appStoreDeepLink;  // read_strings adds ?asin=<encoded value>

  // Working state: the coin amount of the last credit, kept for doubling.
  int dailyRewardCoins = 0;

  static void Bind(MethodTable<MainMenu_Script>& m);

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void PlayBtn();
  void PlayNew();
  void SuperHeroName();
  void Exit();
  void ButtonYes();
  void ButtonNo();
  void settingBtn();
  void settingBackBtn();
  void FeedBack();
  void moreapps();
  void privacyPolicy();
  void read_strings(std::string url);
  void ShowRewardedVideo();
  void ShowRewardedVideo2();
  void ShowRewardedVideo3();
  void GiveCoins();
  void dailyRewardVideo();
  void dailyRewardAddCoins(int c);
  void dailyRewardAddGems(int g);
  void giveTwoxDailyReward();
  void ClickSound();
  void loadLevel();

 private:
  void CreditVideoBonus();
  coin_bonus::Parts BonusParts();
  // A rewarded video whose reward runs `reward` on this menu, or `orphan` when the menu is
  // gone by the time the reward arrives (the reward is still the player's).
  void RewardedVideo(void (MainMenu_Script::*reward)(), void (*orphan)());
};
