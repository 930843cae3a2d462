/*
 * Plays the main menu on the scene the game itself builds and checks the stored profile, the texts
 * on screen and the requests made to the platform. Stored values are written before Open, because
 * the menu reads and corrects them while it is being built. Coins exist twice, in the store and in
 * a static copy kept for the run, and the tests pin down when the two differ. A last group checks,
 * for two menu screens, that objects left over from a fight are removed.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "shell/fight_leftovers.h"
#include "shell/main_menu_script.h"
#include "shell/outside_links.h"
#include "tests/shell/menu_fixture.h"

namespace {

class MainMenuTest : public MenuTest {
 protected:
  // Call it after Open, and again after a later Open, since the script belongs to the scene.
  MainMenu_Script& Menu() { return *MainMenu_Script::instance.get().get(); }
  std::vector<std::string>& Opened() { return rt().recordingUrlOpener()->opened; }
};

TEST_F(MainMenuTest, CoinsBelowOneAreStoredAsZeroWhenTheMenuIsBuilt) {
  const struct { int stored, shown; } cases[] = {{-50, 0}, {-5, 0}, {0, 0}, {1, 1}, {250, 250}};
  for (auto c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetInt(keys::Coins, c.stored);
    Prefs::SetInt(keys::Gems, 4);
    Open(scene_id::MainMenu);
    EXPECT_EQ(Prefs::GetInt(keys::Coins), c.shown);
    EXPECT_EQ(MainMenu_Script::coinsMainMenu, c.shown);
    EXPECT_EQ(MainMenu_Script::gemsMainMenu, 4);
    EXPECT_EQ(TextOf("coinsText"), std::to_string(c.shown));
    EXPECT_EQ(TextOf("gemsText"), "4");
  }
}

TEST_F(MainMenuTest, DoublingPaysTwiceTheLastCreditWithoutTouchingTheRunTimeCopy) {
  Prefs::SetInt(keys::Coins, 100);
  Open(scene_id::MainMenu);
  // 100 + 700 makes 800 in both places; doubling then pays 2 x 700 = 1400 on top, so the store
  // holds 2200 while the static copy stays at 800.
  Menu().dailyRewardAddCoins(700);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 800);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 800);
  EXPECT_EQ(Menu().dailyRewardCoins, 700);

  Menu().giveTwoxDailyReward();
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 2200);
  EXPECT_EQ(TextOf("rewardText"), "1400");
  EXPECT_EQ(TextOf("coinsText"), "2200");
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 800);

  // The +100 bonus becomes the last credit, and brings the copy back in step.
  Menu().dailyRewardVideo();
  EXPECT_EQ(Menu().dailyRewardCoins, 100);
  // 2200 + 100: the copy is taken from the stored balance, not raised from its own 800.
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 2300);
  EXPECT_TRUE(Active("dialogaward"));
}

TEST_F(MainMenuTest, OutsideLinksOpenOnlyWhenConnected) {
  Open(scene_id::MainMenu);
  rt().SetReachability(NetworkReachability::NotReachable);
  for (const char* button : {"FeedbackButton", "MoreAppsButton", "PrivacyButton", "MoreGame1"})
    Tap(button);
  EXPECT_TRUE(Opened().empty());

  rt().SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  Tap("FeedbackButton");
  Tap("MoreAppsButton");
  Tap("PrivacyButton");
  ASSERT_EQ(Opened().size(), 3u);
  EXPECT_EQ(Opened()[0], Menu().feedbackUrl);
  EXPECT_EQ(Opened()[1], Menu().moreAppsUrl);
  EXPECT_EQ(Opened()[2], Menu().privacyPolicyUrl);
  EXPECT_FALSE(Menu().privacyPolicyUrl.empty());
}

TEST_F(MainMenuTest, DeepLinkValueIsPercentEncoded) {
  Open(scene_id::MainMenu);
  // A known base keeps the expected results independent of what the scene sets.
  Menu().appStoreDeepLink = "amzn://apps/android";
  // Letters, digits and dots pass through, while a slash, space, & or = is escaped so that the
  // value stays one parameter. Escaping works on UTF-8 bytes: é is C3 A9 and gives two groups. An
  // empty value still yields asin=.
  const struct {
    const char* value;
    const char* url;
  } cases[] = {
      {"B0SHCITY01", "amzn://apps/android?asin=B0SHCITY01"},
      {"a b&c=d#e", "amzn://apps/android?asin=a%20b%26c%3Dd%23e"},
      {"x/../y?z", "amzn://apps/android?asin=x%2F..%2Fy%3Fz"},
      {"é", "amzn://apps/android?asin=%C3%A9"},
      {"", "amzn://apps/android?asin="},
  };
  for (auto c : cases) {
    Opened().clear();
    Menu().read_strings(c.value);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], c.url);
  }
  // A base that already has a query gets & in place of ?.
  EXPECT_EQ(links::WithQuery("https://s.example/p?x=1", "asin", "a+b"),
            "https://s.example/p?x=1&asin=a%2Bb");
}

TEST_F(MainMenuTest, StoredNameIsShownAndTheFieldStoresANewOne) {
  Prefs::SetString(keys::PlayerName, "Bolt");
  Open(scene_id::MainMenu);
  EXPECT_EQ(TextOf("NameText"), "Bolt");
  EXPECT_EQ(Get<Text>("NameText").color, Color(1, 1, 1, 1));
  EXPECT_TRUE(LogContains("Name:Bolt"));

  Get<InputField>("playerName").SubmitText("Nova");
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "Nova");
}

TEST_F(MainMenuTest, ExitAsksFirstAndNoKeepsTheGameRunning) {
  Open(scene_id::MainMenu);
  Tap("ExitButton");
  EXPECT_TRUE(Active("dialogexit"));
  Tap("ExitNoButton");
  EXPECT_FALSE(Active("dialogexit"));
  EXPECT_FALSE(rt().quitRequested());
  Tap("ExitButton");
  Tap("ExitYesButton");
  EXPECT_TRUE(rt().quitRequested());
}

TEST_F(MainMenuTest, PlayLeavesForTheModeScreenThroughTheLoadingPanel) {
  Open(scene_id::MainMenu);
  Tap("PlayButton");
  EXPECT_TRUE(LogContains("Something"));
  EXPECT_TRUE(Active("LoadingPanel"));
  StepSeconds(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
}

// The fight interface outlives the fight scene; the screens reached from it clear it.
class LeftoverFightInterfaceTest : public MenuTest, public ::testing::WithParamInterface<int> {
 protected:
  // The fight panels' flag, or a stand-in of the same name while the fight code is absent.
  RunStatic<bool>& Flag() {
    if (auto* real =
            dynamic_cast<RunStatic<bool>*>(RunStaticBase::Find(fight_leftovers::kFlagName)))
      return *real;
    if (!standIn_) standIn_ = std::make_unique<RunStatic<bool>>(fight_leftovers::kFlagName, false);
    return *standIn_;
  }
  void MakeLeftovers() {
    for (const char* name : {"UI(Clone)", "UI"}) {
      GameObject& o = MakeObject(name);
      // Without this the scene change would remove the objects by itself and the test would prove
      // nothing.
      DontDestroyOnLoad(o);
    }
  }
  // As a member it lasts for the whole test and is destroyed before the base destructor resets the
  // runtime.
  std::unique_ptr<RunStatic<bool>> standIn_;
};

TEST_P(LeftoverFightInterfaceTest, ClearedOnTheFirstFrameOnlyAfterAFight) {
  MakeLeftovers();
  Flag() = false;
  Open(GetParam());
  EXPECT_NE(GameObject::Find("UI(Clone)"), nullptr);
  EXPECT_NE(GameObject::Find("UI"), nullptr);

  Flag() = true;
  Open(GetParam());
  StepFrames(1);
  EXPECT_EQ(GameObject::Find("UI(Clone)"), nullptr);
  EXPECT_EQ(GameObject::Find("UI"), nullptr);
  Flag() = false;
}

INSTANTIATE_TEST_SUITE_P(MenuScreens, LeftoverFightInterfaceTest,
                         ::testing::Values(scene_id::MainMenu, scene_id::LevelSelection));

}  // namespace
