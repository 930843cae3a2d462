// The career level manager: the briefing and the level's objects, the fire level from the
// hose to the gems and the unlock, the coins only through the rewarded claim, next and the
// mode panel, failing in a damage zone, stamina, and the idle-ad countdown (also from the tank).
#include "career/commercial_ad_delay.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "monetization/remote_ad_flags.h"
#include "shell/main_menu_script.h"
#include "tests/career/career_fixture.h"
#include "world/tank_enter_exit.h"

namespace {

TEST_F(CareerTest, TheBriefingTypesOnGameTimeThenStartsTheLevelWithItsObjects) {
  Open(0);
  StepFrames(1);
  EXPECT_EQ(TextOf("MissionTitle"), "MISSION 0");
  EXPECT_TRUE(Active("CutScene0"));
  EXPECT_FALSE(Active("Player"));  // the cut scene has the camera
  const std::string& briefing = Get<Statement>("MissionStatement").bottomstatements[0];
  ASSERT_FALSE(briefing.empty());
  // Paused half-way: the typing stops until time runs again.
  StepSeconds(0.5 + 0.07 * 10);
  rt().SetTimeScale(0);
  const std::string part = TextOf("MissionBottom");
  StepSeconds(3);
  EXPECT_EQ(TextOf("MissionBottom"), part);
  EXPECT_LT(part.size(), briefing.size());
  rt().SetTimeScale(1);
  // The button comes 1.5 s + 0.07 s a character after the start (each wait ends on a frame).
  const size_t left = briefing.size() - part.size();
  StepSeconds(0.07 * left + 0.8);
  EXPECT_FALSE(Active("StartMissionButton"));
  StepSeconds(left / 60.0 + 0.4);
  EXPECT_TRUE(Active("StartMissionButton"));
  EXPECT_EQ(TextOf("MissionBottom"), briefing);
  EXPECT_TRUE(Active("Player"));  // the cut scene handed the camera back after 5 s

  Tap("StartMissionButton");
  EXPECT_TRUE(Active("Level0"));
  EXPECT_FALSE(Active("Level1"));
  for (const char* o : {"FireButton", "HealthBarObject", "CompleteUI", "PlayerJoystick"}) EXPECT_TRUE(Active(o)) << o;
  EXPECT_FALSE(Active("CutScene0"));
  EXPECT_FALSE(Active("StatementPanel"));
}

TEST_F(CareerTest, HosingTheFirePaysGemsUnlocksTheNextLevelAndLeavesTheCoinsToTheClaim) {
  Prefs::SetInt(keys::Coins, 500);
  Start(0);
  FireEffect& fire = *FireEffect::instance.get();
  Place(fire.transform().position() + Vector3{12, 6, 0});
  Hero().GetComponent<FlyingController>()->TakeOff();
  Manager().Hosingtrue();
  StepFrames(2);
  EXPECT_TRUE(Active("FireGauge"));
  StepSeconds(1.5);
  EXPECT_NEAR(FireEffect::remainingFire.get(), 50, 3);
  EXPECT_NEAR(Get<Image>("FireFill").fillAmount, 0.5f, 0.03f);
  StepSeconds(1.6);
  EXPECT_TRUE(LogContains("Fire extinguished"));
  EXPECT_TRUE(LogContains("fires"));
  EXPECT_TRUE(Active("SuccessPanel"));
  EXPECT_FALSE(Active("FireButton"));
  EXPECT_FALSE(CareerGamePlayManager::Inputgiven.get());
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 1);
  const int gems = CareerGamePlayManager::rewardGems;
  EXPECT_GE(gems, 1);
  EXPECT_LE(gems, 8);
  EXPECT_EQ(Prefs::GetInt(keys::Gems), gems);
  const int total = Manager().totalRewarded_Coins;
  EXPECT_GE(total, 120);
  EXPECT_LE(total, 960);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 500);  // coins wait for the rewarded claim
  EXPECT_TRUE(commercialAdDelay::disableTimer.get());
  EXPECT_EQ(rt().timeScale(), 1);
}

TEST_F(CareerTest, SuccessUnlocksOnlyFromTheHighestLevelAndNeverPastFive) {
  struct Case {
    int level, unlocked, expected;
  };
  for (Case c : {Case{0, 0, 1}, Case{2, 4, 4}, Case{4, 4, 5}, Case{5, 5, 5}}) {
    Open(c.level, c.unlocked);
    Manager().successFuntion();
    EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), c.expected) << "level " << c.level;
  }
  // After the last level, next goes to the mode screen with the modes unlocked.
  Manager().sceneNextButton();
  EXPECT_EQ(Prefs::GetInt(keys::CareerLevel), 6);
  StepSeconds(3);
  EXPECT_EQ(Prefs::GetInt(keys::ModeUnlocked), 2);
  EXPECT_EQ(rt().activeScene().buildIndex, scene_id::LevelSelection);
}

TEST_F(CareerTest, NextOffersTheModesEveryFewLevelsAndTheSkipGoesOn) {
  Open(1);
  Manager().modecheckConfirm = 2;
  CareerGamePlayManager::modecheck = 1;
  Manager().successFuntion();
  Manager().sceneNextButton();
  EXPECT_TRUE(Active("ModesPanel"));
  EXPECT_EQ(Prefs::GetInt(keys::CareerLevel), 2);
  StepSeconds(1);
  EXPECT_EQ(rt().activeScene().buildIndex, scene_id::CareerCity);  // no load yet
  Tap("SkipModePanelButton");
  EXPECT_EQ(CareerGamePlayManager::modecheck.get(), 0);
  EXPECT_TRUE(LogContains("modecheck 0"));
  EXPECT_FALSE(Active("ModesPanel"));
  EXPECT_TRUE(Active("LoadingPanel"));
}

TEST_F(CareerTest, ADamageZoneEmptiesTheHealthBarInFiveSecondsIntoTheFailPanel) {
  Start(4);
  Place({-30, 0.05f, 28});  // in the warehouse fire's heat
  StepSeconds(2.5);
  EXPECT_TRUE(Active("DamageEffect"));
  EXPECT_NEAR(Get<Image>("HealthBar").fillAmount, 0.5f, 0.05f);
  EXPECT_FALSE(Active("FailPanel"));
  StepSeconds(2.7);
  EXPECT_TRUE(Active("FailPanel"));
  EXPECT_EQ(rt().timeScale(), 0);
  EXPECT_FALSE(Active("CompleteUI"));
}

TEST_F(CareerTest, StaminaDrainsWhileSprintingAndAllowsSprintAgainAtAFifth) {
  Start(3);
  auto& walker = *Hero().GetComponent<ThirdPersonController>();
  auto& fly = *Hero().GetComponent<FlyingController>();
  Image& bar = Get<Image>("StaminaBar");
  TouchInput::SetAxis("Vertical", 1);
  TouchInput::SetButtonDown("Sprint");
  StepSeconds(1);
  EXPECT_TRUE(Manager().checkSprint);
  EXPECT_NEAR(bar.fillAmount, 0.7f, 0.03f);
  StepSeconds(2.5);
  EXPECT_LT(bar.fillAmount, 0.03f);  // emptied a moment ago, refilling
  EXPECT_FALSE(walker.canSprint);
  EXPECT_FALSE(walker.isSprinting);
  EXPECT_EQ(fly.sprintFactor, 1);
  // Rest: 0.1 a second, so sprinting returns after 2 s.
  StepSeconds(1.7);
  EXPECT_FALSE(walker.canSprint);
  StepSeconds(0.4);
  EXPECT_TRUE(walker.canSprint);
  EXPECT_EQ(fly.sprintFactor, 2);
  TouchInput::SetButtonUp("Sprint");
  TouchInput::SetAxis("Vertical", 0);
}

TEST_F(CareerTest, TheIdleAdCountdownShowsItsBadgeAt35SecondsAndTheBreakAt40) {
  Open(3);  // it counts from the city's creation, the briefing included
  StepSeconds(34.5);
  EXPECT_FALSE(Active("AdBadge"));
  StepSeconds(1);
  EXPECT_TRUE(Active("AdBadge"));
  // Paused at about 3 s left, the badge holds until play resumes.
  StepSeconds(1.5);
  Manager().pauseButton();
  const std::string held = TextOf("AdCountdown");
  StepSeconds(5);
  EXPECT_EQ(TextOf("AdCountdown"), held);
  Manager().resumeButton();
  StepSeconds(2.5);
  EXPECT_FALSE(Active("AdBreakPanel"));
  StepSeconds(1.5);
  EXPECT_TRUE(Active("AdBreakPanel"));
  EXPECT_FALSE(Active("CompleteUI"));
  EXPECT_FALSE(Active("AdBadge"));
  EXPECT_TRUE(LogContains("timerDelay Completed"));
  // Closing restarts it.
  Tap("CloseAdBreakButton");
  EXPECT_TRUE(Active("CompleteUI"));
  EXPECT_FALSE(commercialAdDelay::disableTimer.get());
  EXPECT_NEAR(Get<commercialAdDelay>("CommercialAdDelay").timer, 40, 0.1f);
}

TEST_F(CareerTest, TheIdleAdBreakLeavesTheCityControlsAwayWhileTheHeroIsInTheTank) {
  Open(3);
  StepSeconds(41);
  ASSERT_TRUE(Active("AdBreakPanel"));
  TankEnter_Exit::Entered = true;
  Tap("CloseAdBreakButton");
  EXPECT_FALSE(Active("CompleteUI")) << "the on-foot controls over the tank's screen";
  TankEnter_Exit::Entered = false;
  StepSeconds(41);
  ASSERT_TRUE(Active("AdBreakPanel"));
  Tap("CloseAdBreakButton");
  EXPECT_TRUE(Active("CompleteUI"));
}

TEST_F(CareerTest, AFetchedIdleTimeInPlaceAtCreationMovesTheBreak) {
  KVT_AdIDs::idleAdTime = 60;
  Open(3);
  StepSeconds(56);
  EXPECT_TRUE(Active("AdBadge"));
  EXPECT_FALSE(Active("AdBreakPanel"));
  StepSeconds(4.5);
  EXPECT_TRUE(Active("AdBreakPanel"));
}

}  // namespace
