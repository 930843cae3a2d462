/*
 * Runs the menu that shows the player's name and balances and pays out rewards. Awake puts the
 * stored balances into the labels and the static copies, OnEnable restores the name and may raise
 * the daily reward panel, and Start sets up the banners. dailyRewardAddCoins and dailyRewardVideo
 * hand the result of BonusParts to coin_bonus, which links a credit to the labels and to
 * dailyRewardCoins, the amount giveTwoxDailyReward doubles. Ad steps are skipped while the ad
 * objects are absent.
 */
#include "shell/main_menu_script.h"

#include <algorithm>

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "shell/check_daily_reward.h"
#include "shell/coin_bonus.h"
#include "shell/fight_leftovers.h"
#include "shell/load_scene.h"
#include "shell/outside_links.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

// The strings are the names that scene data and calls by name go by, so renaming a C++ member must
// leave its string alone.
void MainMenu_Script::Bind(MethodTable<MainMenu_Script>& m) {
  m.Add("PlayBtn", &MainMenu_Script::PlayBtn);
  m.Add("PlayNew", &MainMenu_Script::PlayNew);
  m.Add("SuperHeroName", &MainMenu_Script::SuperHeroName);
  m.Add("Exit", &MainMenu_Script::Exit);
  m.Add("ButtonYes", &MainMenu_Script::ButtonYes);
  m.Add("ButtonNo", &MainMenu_Script::ButtonNo);
  m.Add("settingBtn", &MainMenu_Script::settingBtn);
  m.Add("settingBackBtn", &MainMenu_Script::settingBackBtn);
  m.Add("FeedBack", &MainMenu_Script::FeedBack);
  m.Add("moreapps", &MainMenu_Script::moreapps);
  m.Add("privacyPolicy", &MainMenu_Script::privacyPolicy);
  m.Add("read_strings", &MainMenu_Script::read_strings);
  m.Add("ShowRewardedVideo", &MainMenu_Script::ShowRewardedVideo);
  m.Add("ShowRewardedVideo2", &MainMenu_Script::ShowRewardedVideo2);
  m.Add("ShowRewardedVideo3", &MainMenu_Script::ShowRewardedVideo3);
  m.Add("GiveCoins", &MainMenu_Script::GiveCoins);
  m.Add("dailyRewardVideo", &MainMenu_Script::dailyRewardVideo);
  m.Add("dailyRewardAddCoins", &MainMenu_Script::dailyRewardAddCoins);
  m.Add("dailyRewardAddGems", &MainMenu_Script::dailyRewardAddGems);
  m.Add("giveTwoxDailyReward", &MainMenu_Script::giveTwoxDailyReward);
  m.Add("ClickSound", &MainMenu_Script::ClickSound);
  m.Add("loadLevel", &MainMenu_Script::loadLevel);
  m.Field("dailyRewardPanel", &MainMenu_Script::dailyRewardPanel);
  m.Field("dailyRewardxBtn", &MainMenu_Script::dailyRewardxBtn);
  m.Field("dailyRewardClaim", &MainMenu_Script::dailyRewardClaim);
  m.Field("dailyRewardNoThanks", &MainMenu_Script::dailyRewardNoThanks);
  m.Field("watchVideo", &MainMenu_Script::watchVideo);
  m.Field("dialogaward", &MainMenu_Script::dialogaward);
  m.Field("dialogexit", &MainMenu_Script::dialogexit);
  m.Field("shopPanel", &MainMenu_Script::shopPanel);
  m.Field("coinsText", &MainMenu_Script::coinsText);
  m.Field("gemsText", &MainMenu_Script::gemsText);
  m.Field("rewardText", &MainMenu_Script::rewardText);
  m.Field("NameText", &MainMenu_Script::NameText);
  m.Field("playerName", &MainMenu_Script::playerName);
  m.Field("Click", &MainMenu_Script::Click);
  m.Field("RewardedBtns", &MainMenu_Script::RewardedBtns);
  m.Field("feedbackUrl", &MainMenu_Script::feedbackUrl);
  m.Field("moreAppsUrl", &MainMenu_Script::moreAppsUrl);
  m.Field("privacyPolicyUrl", &MainMenu_Script::privacyPolicyUrl);
  m.Field("appStoreDeepLink", &MainMenu_Script::appStoreDeepLink);
  m.Field("dailyRewardCoins", &MainMenu_Script::dailyRewardCoins);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void MainMenu_Script::Awake() {
  Time::SetTimeScale(1);
  instance = Ref(this);
  // The balances are re-read every time the menu is built.
  coinsMainMenu = profile::ClampCoinsOnMenu();
  // Gems are taken as stored; only the coins pass through a clamp.
  gemsMainMenu = Prefs::GetInt(keys::Gems);
  if (coinsText) coinsText->text = std::to_string(coinsMainMenu.get());
  if (gemsText) gemsText->text = std::to_string(gemsMainMenu.get());
}

void MainMenu_Script::OnEnable() {
  // Without a stored name the label keeps the text the scene gave it.
  if (Prefs::HasKey(keys::PlayerName)) {
    std::string name = Prefs::GetString(keys::PlayerName);
    if (NameText) {
      NameText->text = name;
      NameText->color = Color(1, 1, 1, 1);
    }
    Debug::Log("Name:" + name);
  }
  if (dailyRewardPanel) {
    // The panel may still be inactive here, so IsRewardAvailable has to give its answer without
    // relying on the panel having been shown. When no reward is due the panel's state is left
    // alone.
    auto* daily = dailyRewardPanel->GetComponent<Check_Daily_Reward>();
    if (daily && daily->IsRewardAvailable()) dailyRewardPanel->SetActive(true);
  }
}

void MainMenu_Script::Start() {
  if (Ads_Manager::instance) {
    Ads_Manager::instance->HideMediumBanner();
    Ads_Manager::instance->ShowSmallBanner();
    Ads_Manager::instance->ShowSmallBanner2();
  }
  fight_leftovers::DestroyIfLeftFight();
}

void MainMenu_Script::PlayBtn() {
  ClickSound();
  Debug::Log("Something");
  // The load runs in the background behind the loading panel, so the interstitial can be requested
  // right after it. Load_Scene publishes its instance in Start; until then this button only clicks
  // and asks for the ad.
  if (Load_Scene::instance) Load_Scene::instance->load_screen(scene_id::LevelSelection);
  if (AdsHelper::instance) AdsHelper::instance->ShowInterstitialByIndex(0);
}

void MainMenu_Script::PlayNew() {
  Debug::Log("PlayNew Scene");
  // Loads directly by name, without the loading panel and the ad of PlayBtn.
  SceneManager::LoadScene(scene_id::LevelSelectionName);
  Debug::Log("PlayNew Scene After");
}

// Bound to the name field's end of editing, not a button: no click.
void MainMenu_Script::SuperHeroName() {
  // Only the store is written; NameText picks up the new name at the next OnEnable.
  if (playerName) Prefs::SetString(keys::PlayerName, playerName->text);
}

void MainMenu_Script::Exit() {
  ClickSound();
  Show(dialogexit, true);
  if (Ads_Manager::instance && AdsHelper::instance) {
    AdsHelper::instance->RunWithPanelDelay(
        [] {
          // Tested again because this runs later, when the manager seen at scheduling time may be
          // gone. The callback captures nothing, so it does not depend on this menu either.
          if (!Ads_Manager::instance) return;
          Ads_Manager::instance->ShowAdmobInterstitial();
          Ads_Manager::instance->ShowMediumBanner();
        },
        false);
  }
}

void MainMenu_Script::ButtonYes() {
  ClickSound();
  Application::Quit();
}

void MainMenu_Script::ButtonNo() {
  ClickSound();
  // Takes down the medium banner that Exit asks for.
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  Show(dialogexit, false);
}

// The settings button's other listener opens the panel.
void MainMenu_Script::settingBtn() {
  if (Ads_Manager::instance && AdsHelper::instance) {
    AdsHelper::instance->RunWithPanelDelay(
        [] {
          if (!Ads_Manager::instance) return;
          Ads_Manager::instance->ShowInterstitial();
          Ads_Manager::instance->ShowMediumBanner();
        },
        false);
  }
}

void MainMenu_Script::settingBackBtn() {
  // Undoes the banner of settingBtn; closing the panel is not done here.
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
}

void MainMenu_Script::FeedBack() {
  ClickSound();
  links::OpenIfConnected(feedbackUrl);
}

void MainMenu_Script::moreapps() {
  links::OpenIfConnected(moreAppsUrl);
  ClickSound();
}

void MainMenu_Script::privacyPolicy() {
  links::OpenIfConnected(privacyPolicyUrl);
  ClickSound();
}

// The parameter is the value of the asin query field, not an address; the address is the
// configured appStoreDeepLink, and without one nothing opens.
void MainMenu_Script::read_strings(std::string url) {
  if (appStoreDeepLink.empty()) return;
  links::OpenIfConnected(links::WithQuery(appStoreDeepLink, "asin", url));
}

// The reward can arrive after a scene change, so the callback holds a Ref instead of a bare this
// and resolves it only when the reward comes. A live menu runs reward, otherwise orphan runs if
// there is one. With no Ads_Manager nothing is shown and neither runs.
void MainMenu_Script::RewardedVideo(void (MainMenu_Script::*reward)(), void (*orphan)()) {
  if (!Ads_Manager::instance) return;
  Ref<MainMenu_Script> self(this);
  Ads_Manager::instance->ShowRewardedVideo([self, reward, orphan] {
    if (MainMenu_Script* menu = self.get())
      (menu->*reward)();
    else if (orphan)
      orphan();
  });
}

namespace {
// The +100 reward when the menu was left while the video played: the coins still count.
void CreditBonusWithoutMenu() { coin_bonus::Credit(coin_bonus::kVideoBonusCoins); }
}  // namespace

void MainMenu_Script::ShowRewardedVideo() {
  RewardedVideo(&MainMenu_Script::CreditVideoBonus, &CreditBonusWithoutMenu);
}

// Pays the same as ShowRewardedVideo; both are registered in Bind and stay callable by name.
void MainMenu_Script::ShowRewardedVideo2() {
  RewardedVideo(&MainMenu_Script::CreditVideoBonus, &CreditBonusWithoutMenu);
}

// Doubling needs the menu's last credit; without the menu there is nothing to double.
void MainMenu_Script::ShowRewardedVideo3() {
  RewardedVideo(&MainMenu_Script::giveTwoxDailyReward, nullptr);
}

// Fixes the amount, because RewardedVideo takes a method without parameters.
void MainMenu_Script::CreditVideoBonus() { dailyRewardAddCoins(coin_bonus::kVideoBonusCoins); }

// Credits the bonus directly and requests no video itself.
void MainMenu_Script::GiveCoins() {
  ClickSound();
  dailyRewardAddCoins(coin_bonus::kVideoBonusCoins);
  Show(dialogaward, true);
  Show(watchVideo, false);
}

coin_bonus::Parts MainMenu_Script::BonusParts() {
  coin_bonus::Parts parts(coinsText);
  parts.rewardText = rewardText;
  // The way the paid amount gets back here for doubling. It is a raw pointer into this menu, so
  // the parts are valid only as long as the menu exists.
  parts.lastCredit = &dailyRewardCoins;
  return parts;
}

// Adds the award panel and the click sound to the usual parts; dailyRewardAddCoins passes neither.
void MainMenu_Script::dailyRewardVideo() {
  coin_bonus::Parts parts = BonusParts();
  parts.awardPanel = dialogaward;
  parts.click = Click;
  coin_bonus::VideoBonus(parts);
}

void MainMenu_Script::dailyRewardAddCoins(int c) { coin_bonus::Credit(c, BonusParts()); }

void MainMenu_Script::dailyRewardAddGems(int g) {
  // The returned balance feeds both the label and the static copy, so the two agree.
  // dailyRewardCoins is not touched, so a gem reward never becomes the amount to double.
  int balance = profile::AddGems(g);
  if (gemsText) gemsText->text = std::to_string(balance);
  gemsMainMenu = balance;
}

// Pays twice the last credit again. The run-time copy is left as it was.
void MainMenu_Script::giveTwoxDailyReward() {
  // Multiplied in 64 bits so that the product cannot overflow before the clamp. A last credit of
  // 100 pays 200; 1500000000 would make 3000000000 and is held at 2147483647; with no credit yet
  // the amount is 0.
  int doubled = static_cast<int>(std::clamp(2LL * dailyRewardCoins, 0LL, 2147483647LL));
  if (rewardText) rewardText->text = std::to_string(doubled);
  int balance = profile::AddCoins(doubled);
  if (coinsText) coinsText->text = std::to_string(balance);
  Show(dailyRewardClaim, true);
  Show(dailyRewardNoThanks, false);
  Show(dailyRewardxBtn, false);
}

void MainMenu_Script::ClickSound() {
  if (Click) Click->Play();
}

void MainMenu_Script::loadLevel() {
  // Reloads the scene that is running, which rebuilds the menu and so reads the balances again in
  // Awake.
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}
