/*
 * Plays the daily reward panel through the real menu scene on chosen dates and checks the stored
 * keys, the run-time balances and the texts. MyDailyReward holds the day of the year of the last
 * claim and dayno the number of rows paid so far, which also picks the next row. Most tests go
 * through ClaimOn(), which restarts, sets the date, opens the menu and taps the button.
 */
#include <gtest/gtest.h>

#include "shell/check_daily_reward.h"
#include "shell/main_menu_script.h"
#include "tests/shell/menu_fixture.h"

namespace {

class DailyRewardTest : public MenuTest {
 protected:
  Check_Daily_Reward& Daily() { return Get<Check_Daily_Reward>("DailyRewardPanel"); }
  // Dereferences the instance unchecked, so a menu must have been opened first.
  MainMenu_Script& Menu() { return *MainMenu_Script::instance.get().get(); }
  int Coins() { return Prefs::GetInt(keys::Coins); }
  int Gems() { return Prefs::GetInt(keys::Gems); }
  // Opens the menu on that date and claims when the panel comes up; whether it did.
  bool ClaimOn(int year, int month, int day) {
    Restart();
    // The date has to be set before the menu opens, because whether the panel comes up is already
    // settled when Open() returns.
    SetDate(year, month, day);
    Open(scene_id::MainMenu);
    if (!Active("DailyRewardPanel")) return false;
    Tap("ClaimButton");
    return true;
  }
};

TEST_F(DailyRewardTest, FreshInstallOnFirstJanuaryClaimsTheFirstDay) {
  SetDate(2026, 1, 1);
  Open(scene_id::MainMenu);
  ASSERT_TRUE(Active("DailyRewardPanel"));
  // An unset key reads as 0, and no day of the year is 0, so the panel opens even on day 1.
  EXPECT_EQ(Prefs::GetInt(keys::MyDailyReward), 0);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 0);
  EXPECT_TRUE(Active("ClaimButton"));
  EXPECT_FALSE(Active("DailyBackButton"));
  EXPECT_FALSE(Active("Day1Locked"));  // today's slot shows neither mark
  EXPECT_TRUE(Active("Day2Locked"));

  Tap("ClaimButton");
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Gems(), 3);
  EXPECT_EQ(Prefs::GetInt(keys::MyDailyReward), 1);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 1);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 500);
  EXPECT_EQ(MainMenu_Script::gemsMainMenu, 3);
  EXPECT_EQ(TextOf("coinsText"), "500");
  EXPECT_EQ(TextOf("rewardText"), "500");
  EXPECT_TRUE(Active("Day1Received"));
  EXPECT_FALSE(Active("ClaimButton"));
  EXPECT_TRUE(Active("DailyBackButton"));
  EXPECT_TRUE(Active("DoubleRewardButton"));
  EXPECT_TRUE(Active("NoThanksButton"));
}

TEST_F(DailyRewardTest, AvailabilityComparesOnlyTheDayOfTheYear) {
  struct Case {
    const char* what;
    int y1, m1, d1, y2, m2, d2;
    bool availableAgain;
  };
  // The stored number carries no year. 31 December 2025 is day 365 and the next morning is day 1,
  // so they differ; 9 February is day 40 in both 2025 and 2026, so a claim a full year later is
  // turned away.
  const Case cases[] = {
      {"same day", 2026, 5, 3, 2026, 5, 3, false},
      {"next day", 2026, 5, 3, 2026, 5, 4, true},
      {"over the year's end", 2025, 12, 31, 2026, 1, 1, true},
      {"leap year's last day to new year", 2024, 12, 31, 2025, 1, 1, true},
      {"same day of the next year", 2025, 2, 9, 2026, 2, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing both keys starts each case from no claims, so dayno ends at 1 or 2 whatever the
    // case before it did.
    Prefs::DeleteKey(keys::MyDailyReward);
    Prefs::DeleteKey(keys::dayno);
    ASSERT_TRUE(ClaimOn(c.y1, c.m1, c.d1));
    EXPECT_EQ(ClaimOn(c.y2, c.m2, c.d2), c.availableAgain);
    EXPECT_EQ(Prefs::GetInt(keys::dayno), c.availableAgain ? 2 : 1);
  }
}

TEST_F(DailyRewardTest, SecondClaimTheSameDayShowsTheMessageAndChangesNothing) {
  ASSERT_TRUE(ClaimOn(2026, 6, 1));
  // Called directly because the claim has already hidden the button.
  Daily().ClaimReward();
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 1);
  EXPECT_TRUE(Active("AlreadyClaimedMessage"));
  // The message stays for five seconds: still up at 4.9, gone at 5.1.
  StepSeconds(4.9);
  EXPECT_TRUE(Active("AlreadyClaimedMessage"));
  StepSeconds(0.2);
  EXPECT_FALSE(Active("AlreadyClaimedMessage"));

  // Opening the menu again that day leaves the panel closed.
  Open(scene_id::MainMenu);
  EXPECT_FALSE(Active("DailyRewardPanel"));
}

TEST_F(DailyRewardTest, CalendarPaysEachRowInTurnThenOnlyRecordsTheDay) {
  const int coins[] = {500, 700, 1000, 1200, 1500, 1700, 2000};
  const int gems[] = {3, 7, 10, 12, 15, 17, 20};
  int totalCoins = 0, totalGems = 0;
  // Balances add up over the week: 500, 1200, 2200 and so on to 8600 coins and 84 gems.
  for (int d = 0; d < 7; ++d) {
    SCOPED_TRACE(d);
    ASSERT_TRUE(ClaimOn(2026, 3, 1 + d));
    totalCoins += coins[d];
    totalGems += gems[d];
    EXPECT_EQ(Coins(), totalCoins);
    EXPECT_EQ(Gems(), totalGems);
    EXPECT_EQ(Prefs::GetInt(keys::dayno), d + 1);
  }
  // The eighth claim: the panel still opens, nothing is paid, the day is recorded.
  ASSERT_TRUE(ClaimOn(2026, 3, 20));
  EXPECT_EQ(Coins(), totalCoins);
  EXPECT_EQ(Gems(), totalGems);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 7);
  // 20 March 2026 is day 31 + 28 + 20 = 79. Recording it even without a payment keeps the panel
  // shut for the rest of that day.
  EXPECT_EQ(Prefs::GetInt(keys::MyDailyReward), DateTime::FromCivil(2026, 3, 20).DayOfYear());
  for (int k = 1; k <= 7; ++k) EXPECT_TRUE(Active("Day" + std::to_string(k) + "Received"));
  EXPECT_FALSE(Active("DoubleRewardButton"));  // nothing to double
}

TEST_F(DailyRewardTest, DoublingTheFourthClaimPaysTwiceItsCoinsMore) {
  // Three rows already paid make the next claim the fourth, worth 1200. The stored day 10 differs
  // from 1 March, day 60, so the panel opens.
  Prefs::SetInt(keys::dayno, 3);
  Prefs::SetInt(keys::MyDailyReward, 10);
  ASSERT_TRUE(ClaimOn(2026, 3, 1));
  EXPECT_EQ(Coins(), 1200);
  // Doubling adds twice the claim on top of the claim itself: 1200 + 2 * 1200 = 3600.
  Menu().giveTwoxDailyReward();
  EXPECT_EQ(Coins(), 3600);
  EXPECT_EQ(TextOf("rewardText"), "2400");
  EXPECT_EQ(TextOf("coinsText"), "3600");
  // The run-time copy keeps the balance of the claim itself.
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 1200);
  EXPECT_TRUE(Active("CollectButton"));
  EXPECT_FALSE(Active("NoThanksButton"));
  EXPECT_FALSE(Active("DoubleRewardButton"));
}

TEST_F(DailyRewardTest, ClaimWithoutTheMenuStillPaysTheReward) {
  SetDate(2026, 1, 1);
  GameObject& panel = MakeObject("Panel");
  auto& daily = panel.AddComponent<Check_Daily_Reward>();
  // One frame lets the new component start before it is used.
  StepFrames(1);
  daily.ClaimReward();
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Gems(), 3);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu, 500);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 1);
}

}  // namespace
