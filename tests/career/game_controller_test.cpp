// The stand-alone mission scene: its givers, the payout at once, the reset after the fifth.
#include "career/game_controller.h"

#include "career/cut_scenes.h"
#include "platform/kits/controllers/player_cameras.h"

#include "tests/career/career_fixture.h"

#include "shell/global_script.h"

namespace {

// Plays the stand-alone mission scene through its controller, from meeting a giver to the payout
// and the return to free roam. OpenMissions has to run first, because Controller() and Giver()
// read the loaded scene's objects. Meet takes the hero through the briefing, then the tests report
// success or failure to the controller directly instead of playing the level out. Progress is kept
// in prefs, as one done flag per giver and the ResetLevels count, so it outlives a reload; the
// level in play and the pause, fail and completed flags are statics.
class MissionSceneTest : public CareerTest {
 protected:
  // Opens "GamePlay" as the mode screen's entry does and plays its first frame.
  void OpenMissions() {
    Prefs::SetInt(keys::CareerMode, mode::careerMode::Mission);
    rt().LoadSceneNow(scene_id::GamePlay);
    StepFrames(1);
  }
  // Looks the instance up on each call, so after a reload it gives the new controller; a reference
  // kept from before the reload must not be used.
  Game_Controller& Controller() { return *Game_Controller::instance.get(); }
  GameObject& Giver(int i) { return *Controller().missionCollectors.at(i); }
  // Meets giver i and presses the briefing's start button.
  void Meet(int i) {
    Place(Giver(i).transform().position());
    // Polls for at most 1200 frames, 20 s at 60 frames a second, and stops as soon as the button
    // shows.
    for (int f = 0; f < 60 * 20 && !Active("StartMissionButton"); ++f) StepFrames(1);
    // A failure here leaves Meet only; the calling test runs on.
    ASSERT_TRUE(Active("StartMissionButton"));
    Tap("StartMissionButton");
    // The hero is inactive while an opening scene has the camera, so wait for him, at most 720
    // frames.
    for (int f = 0; f < 60 * 12 && !Active("Player"); ++f) StepFrames(1);
    StepFrames(1);
  }
  void MarkDone(std::initializer_list<int> givers) {
    // Sets the done flags alone; a test that depends on ResetLevels writes it separately.
    for (int i : givers) Prefs::SetInt(keys::CurrentLevelN(i), 1);
  }
};

TEST_F(MissionSceneTest, AGiverStartsItsLevelAndLeavesOnceItsMissionIsDone) {
  OpenMissions();
  ASSERT_EQ(Controller().missionCollectors.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Giver(i).activeSelf()) << i;
  Meet(3);
  EXPECT_EQ(Global_Script::CurrLevelPlay.get(), 3);
  EXPECT_TRUE(Controller().levels[3]->activeSelf());
  EXPECT_FALSE(Controller().statementColliders[0]->activeSelf()) << "no second giver mid-mission";

  // Stands in for reaching the level's goal. The done flag and the free-roam state are checked
  // only after NextButton.
  Controller().successFuntion();
  EXPECT_TRUE(Active("SuccessPanel"));
  EXPECT_FALSE(Active("ClaimRewardButton")) << "paid already: no video claim";
  Tap("NextButton");
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevelN(3)), 1);
  EXPECT_EQ(Prefs::GetInt(keys::ResetLevels), 1);
  EXPECT_FALSE(Controller().levels[3]->activeSelf());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Giver(i).activeSelf(), i != 3) << i;
  EXPECT_TRUE(Controller().statementColliders[0]->activeSelf());
  EXPECT_TRUE(Active("StatementPanel")) << "a free-roam line is typed";
  const int line = Global_Script::CurrStatement;
  EXPECT_TRUE(line == 3 || line == 4) << line;
}

// The rescue giver: its opening scene (the street accident) clears the mission screen and
// keeps the camera till the accident has played; once the hurt man is picked up the camera
// looks at the hospital, and the screen waits for the stage line's button.
TEST_F(MissionSceneTest, TheRescueGiversScenesClearTheScreenAndShowTheHospital) {
  OpenMissions();
  // Meet would wait past the opening scene, so the steps are taken singly here to look at the
  // screen during it.
  Place(Giver(1).transform().position());
  StepSeconds(2.2);
  // The null check comes first because a missing instance and a missing component would compare
  // equal.
  EXPECT_TRUE(CutScene1::instance.get() && CutScene1::instance.get().get() ==
                                               Controller().CutScenes[1]->GetComponent<CutScene1>());
  EXPECT_FALSE(Active("Player"));
  EXPECT_FALSE(Active("CompleteUI"));
  // About 7.2 s after the contact the scene must still be running; by 12.2 s it must have ended.
  StepSeconds(5);
  EXPECT_FALSE(Active("Player")) << "the accident is still playing";
  StepSeconds(5);
  EXPECT_TRUE(Active("Player"));
  EXPECT_TRUE(Active("CompleteUI"));
  for (int f = 0; f < 60 * 20 && !Active("StartMissionButton"); ++f) StepFrames(1);
  Tap("StartMissionButton");
  StepFrames(1);

  Place(Obj("InjuredMan").transform().position());
  StepSeconds(1.2);
  Tap("RescueButton");
  StepSeconds(4.1);
  ASSERT_TRUE(Active("Mission0"));
  StepFrames(2);
  EXPECT_FALSE(Active("Player"));
  auto* follow = Controller().mainCamera->GetComponent<FollowTargetCamera>();
  EXPECT_EQ(follow->target.get(), &Obj("HospitalCutSceneTarget"));
  // The hero returns after the three-second look, but the controls stay hidden until the stage
  // line is dismissed.
  StepSeconds(3);
  EXPECT_TRUE(Active("Player"));
  EXPECT_FALSE(Active("CompleteUI"));
  for (int f = 0; f < 60 * 20 && !Active("ContinueMissionButton"); ++f) StepFrames(1);
  Tap("ContinueMissionButton");
  EXPECT_TRUE(Active("CompleteUI"));
}

TEST_F(MissionSceneTest, SuccessPaysHundredsOfCoinsAndAFewGemsAtOnce) {
  OpenMissions();
  Prefs::SetInt(keys::Coins, 50);
  Prefs::SetInt(keys::Gems, 2);
  // Coins can take eight values, 100 to 800 in hundreds, and gems eight, 1 to 8. Either payout
  // reaching an end counts, which gives sixty rounds ample chance to show both.
  bool sawLow = false, sawHigh = false;
  for (int round = 0; round < 60; ++round) {
    const int coins = Prefs::GetInt(keys::Coins), gems = Prefs::GetInt(keys::Gems);
    // Clearing the flag makes each round a new mission; the call after the loop leaves it alone
    // and expects no pay.
    Game_Controller::completedCheck = false;
    Controller().successFuntion();
    const int c = Game_Controller::rewardCoins, g = Game_Controller::rewardGems;
    ASSERT_GE(c, 100);
    ASSERT_LE(c, 800);
    ASSERT_EQ(c % 100, 0);
    ASSERT_GE(g, 1);
    ASSERT_LE(g, 8);
    ASSERT_EQ(Prefs::GetInt(keys::Coins), coins + c);
    ASSERT_EQ(Prefs::GetInt(keys::Gems), gems + g);
    sawLow = sawLow || c == 100 || g == 1;
    sawHigh = sawHigh || c == 800 || g == 8;
  }
  EXPECT_TRUE(sawLow && sawHigh) << "the whole range is drawn";
  EXPECT_EQ(TextOf("RewardedCoinsText"), std::to_string(Game_Controller::rewardCoins.get()));
  EXPECT_EQ(TextOf("CoinsText"), std::to_string(Prefs::GetInt(keys::Coins)));
  EXPECT_EQ(TextOf("TotalGemsText"), std::to_string(Prefs::GetInt(keys::Gems)));

  // A second goal contact on the same mission pays nothing more.
  const int coins = Prefs::GetInt(keys::Coins);
  Controller().successFuntion();
  EXPECT_EQ(Prefs::GetInt(keys::Coins), coins);
}

TEST_F(MissionSceneTest, DoneGiversStayAwayAfterARestartAndTheFifthResetsTheSetAndReloads) {
  MarkDone({0, 2});
  OpenMissions();
  // Takes the place of meeting giver 4, so the success is booked to that level.
  Global_Script::CurrLevelPlay = 4;
  Controller().successFuntion();
  Tap("NextButton");
  // Givers 0 and 2 from the prefs plus 4 just finished make three.
  EXPECT_EQ(Prefs::GetInt(keys::ResetLevels), 3);
  Controller().restartButton();
  EXPECT_EQ(Global_Script::CurrLevelPlay.get(), 0);
  EXPECT_EQ(Global_Script::CurrStatement.get(), 0);
  StepFrames(2);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  // With 0, 2 and 4 done, only 1 and 3 are left to meet.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Giver(i).activeSelf(), i == 1 || i == 3) << i;

  MarkDone({1, 3});
  // Four counted plus the one finished next reaches five, which triggers the reset.
  Prefs::SetInt(keys::ResetLevels, 4);
  Global_Script::CurrLevelPlay = 1;
  Ref<Game_Controller> before(&Controller());  // weak: a new one may be made where it was freed
  Controller().successFuntion();
  Tap("NextButton");
  // The flags are cleared by the tap itself, before the reload, so the rebuilt scene finds all
  // five givers open.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Prefs::GetInt(keys::CurrentLevelN(i)), 0) << i;
  EXPECT_TRUE(Active("LoadingPanel"));
  StepFrames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  ASSERT_FALSE(before) << "the scene was built again";
  ASSERT_TRUE(Game_Controller::instance);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Giver(i).activeSelf()) << i;
  EXPECT_EQ(Prefs::GetInt(keys::ResetLevels), 0) << "a full set starts the count again";
}

TEST_F(MissionSceneTest, PauseAndFailureStopTimeAndRaiseTheirFlags) {
  OpenMissions();
  // The idle-ad countdown reads these by name.
  for (RunStaticBase* flag : {static_cast<RunStaticBase*>(&Game_Controller::pauseCheck),
                              static_cast<RunStaticBase*>(&Game_Controller::failCheck),
                              static_cast<RunStaticBase*>(&Game_Controller::completedCheck),
                              static_cast<RunStaticBase*>(&Game_Controller::checkCar)})
    EXPECT_EQ(RunStaticBase::Find(flag->name()), flag) << flag->name();
  Tap("PauseButton");
  EXPECT_TRUE(Game_Controller::pauseCheck.get());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Active("PausePanel"));
  EXPECT_FALSE(Active("GameHud"));
  // Time scale is 0 here, so the button has to work without game time passing.
  Tap("ResumeButton");
  EXPECT_FALSE(Game_Controller::pauseCheck.get());
  EXPECT_EQ(Time::timeScale(), 1);
  // Time was running again just before, so the zero scale below comes from the failure and not
  // from the earlier pause.
  Controller().failFunction();
  EXPECT_TRUE(Game_Controller::failCheck.get());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Active("FailPanel"));
}

}  // namespace
