/*
 * Exercises the level selection scene: which buttons each mode's panel opens, how rewarded unlocks
 * move the highest level on, and what a choice stores before leaving the scene. A panel reads the
 * stored keys when it becomes active, so tests write the keys first, then open the panel and step
 * a frame. Career levels count from 0, parking and fight levels from 1, and both fight screens
 * share the LevelUnlocked key.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "shell/global_game_settings.h"
#include "shell/global_script.h"
#include "shell/levels_manager.h"
#include "shell/mission_selection.h"
#include "tests/shell/menu_fixture.h"

namespace {

class LevelsTest : public MenuTest {
 protected:
  LevelsManager& Modes() { return *LevelsManager::instance.get().get(); }
  // Opens the mode screen, then one level panel, and plays the panel's first frame.
  void OpenPanel(const std::string& panel) {
    Open(scene_id::LevelSelection);
    // Shows the panel directly, without tapping through the mode screen, so no mode keys are
    // written on the way.
    Obj("ModesPanel").SetActive(false);
    Obj(panel).SetActive(true);
    StepFrames(1);
  }
  // A button counts as open only when all three signs agree: it can be pressed, its lock mark is
  // hidden and its open mark is shown.
  bool IsOpen(const std::string& button) {
    Button& b = Get<Button>(button);
    return b.interactable && !Obj(button + "Lock").activeSelf() &&
           Obj(button + "Open").activeSelf();
  }
  // The highlight is a running animation, so an enabled Animator means the button is marked.
  bool Highlighted(const std::string& button) { return Get<Animator>(button).enabled(); }
};

TEST_F(LevelsTest, FreshInstallOpensTheFirstLevelOfEveryMode) {
  Open(scene_id::LevelSelection);
  EXPECT_TRUE(IsOpen("CareerLevel0"));
  EXPECT_TRUE(Highlighted("CareerLevel0"));
  EXPECT_FALSE(Active("CareerLevel1Open"));
  for (const char* panel : {"ParkingLevelPanel", "BEULevelPanel", "RingFightPanel"}) {
    Obj(panel).SetActive(true);
  }
  StepFrames(1);
  // Opening the panels has turned the missing keys into 1, so level 1 is open without anything
  // having been won.
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 1);
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 1);
  EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), 1);
  for (const char* prefix : {"ParkingLevel", "BEULevel", "RingLevel"}) {
    SCOPED_TRACE(prefix);
    EXPECT_TRUE(IsOpen(std::string(prefix) + "1"));
    EXPECT_TRUE(Highlighted(std::string(prefix) + "1"));
    EXPECT_FALSE(IsOpen(std::string(prefix) + "2"));
  }
}

TEST_F(LevelsTest, BothFightScreensShareOneLevelCounter) {
  Prefs::SetInt(keys::LevelUnlocked, 12);
  OpenPanel("BEULevelPanel");
  EXPECT_TRUE(IsOpen("BEULevel12"));
  EXPECT_FALSE(IsOpen("BEULevel13"));
  EXPECT_TRUE(LogContains("<color=red>BEU Levels:</color>12"));
  // The logged button number is the zero-based index of level 12.
  EXPECT_TRUE(LogContains("<color=red>Btn Num:</color>11"));
  Get<BEU_Mission_Selection>("BEULevelPanel").UnlockLevelRewarded();  // no ad service here
  EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), 13);
  EXPECT_TRUE(IsOpen("BEULevel13"));
  EXPECT_TRUE(Highlighted("BEULevel13"));
  EXPECT_FALSE(Highlighted("BEULevel12"));
  // The first line gives the counter before the unlock, the second after it.
  EXPECT_TRUE(LogContains("Level1: 12"));
  EXPECT_TRUE(LogContains("Level: 13"));

  OpenPanel("RingFightPanel");
  // The ring panel opens level 13 from the unlock made on the other fight screen.
  EXPECT_TRUE(IsOpen("RingLevel13"));
  EXPECT_FALSE(IsOpen("RingLevel14"));
  EXPECT_TRUE(LogContains("<color=red>Ring Levels:</color>13"));

  // A choice on either screen names the level for the fight scene.
  Tap("RingLevel5");
  EXPECT_EQ(Ring_Mission_Selection::levelSelected, 5);
  EXPECT_EQ(GlobalGameSettings::currentLevelId, 5);
}

TEST_F(LevelsTest, UnlockButtonGoesAtTheMaximum) {
  // The storedFight column is what LevelUnlocked holds once the panel has opened. Fights end at
  // 30, so a stored 35 is cut back to 30, while 29 still shows the button. Parking looks at the
  // current level too: a lock of 20 hides the button with level 20 chosen but not with 19. Its
  // rows keep LevelUnlocked at 0, as that panel does not touch the key.
  const struct {
    const char* panel;
    int levelLock, currentLevel, levelUnlocked;
    bool hidden;
    int storedFight;
  } cases[] = {
      {"BEULevelPanel", 0, 0, 30, true, 30},     {"BEULevelPanel", 0, 0, 35, true, 30},
      {"RingFightPanel", 0, 0, 30, true, 30},    {"RingFightPanel", 0, 0, 29, false, 29},
      {"ParkingLevelPanel", 20, 20, 0, true, 0}, {"ParkingLevelPanel", 20, 19, 0, false, 0},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " " + std::to_string(c.levelUnlocked) + " " +
                 std::to_string(c.currentLevel));
    Prefs::SetInt(keys::LevelLock, c.levelLock);
    Prefs::SetInt(keys::CurrentLevel, c.currentLevel);
    Prefs::SetInt(keys::LevelUnlocked, c.levelUnlocked);
    OpenPanel(c.panel);
    EXPECT_EQ(Active(std::string(c.panel) + "UnlockButton"), !c.hidden);
    EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), c.storedFight);
  }
}

TEST_F(LevelsTest, UnlockAtTheMaximumDoesNothing) {
  // The last levels of the modes: career 5, parking 20, fights 30.
  Prefs::SetInt(keys::UnlockLevel, 5);
  Prefs::SetInt(keys::LevelLock, 20);
  Prefs::SetInt(keys::LevelUnlocked, 30);
  Open(scene_id::LevelSelection);
  for (const char* panel : {"ParkingLevelPanel", "BEULevelPanel", "RingFightPanel"})
    Obj(panel).SetActive(true);
  StepFrames(1);
  // Opening the panels logs too; clearing here means the checks below see only what the unlocks
  // write.
  ClearLog();
  Modes().GiveReward();
  Get<Mission_Selection>("ParkingLevelPanel").GiveReward();
  Get<BEU_Mission_Selection>("BEULevelPanel").GiveReward();
  Get<Ring_Mission_Selection>("RingFightPanel").GiveReward();
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 5);
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 20);
  EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), 30);
  EXPECT_EQ(Modes().unlocklevelindex, 5);
  EXPECT_FALSE(LogContains("Level1: "));
  EXPECT_FALSE(LogContains("LevelSuperhero1: "));
  EXPECT_TRUE(Highlighted("CareerLevel5"));
  EXPECT_TRUE(Highlighted("ParkingLevel20"));
}

TEST_F(LevelsTest, RewardedUnlockWithoutAnAdServiceEndsAsEachScreenSays) {
  // With no ad service, parking and beat-em-up grant the level at once, from 1 to 2, but only the
  // latter shows the award panel. The ring screen grants nothing and stays at 1.
  const struct {
    const char* panel;
    const char* key;
    int after;
    bool award;
  } cases[] = {
      {"ParkingLevelPanel", keys::LevelLock, 2, false},
      {"BEULevelPanel", keys::LevelUnlocked, 2, true},
      {"RingFightPanel", keys::LevelUnlocked, 1, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.panel);
    // Both keys go, because the two fight rows share one of them and the ring row would otherwise
    // start from 2.
    Prefs::DeleteKey(keys::LevelLock);
    Prefs::DeleteKey(keys::LevelUnlocked);
    OpenPanel(c.panel);
    Tap(std::string(c.panel) + "UnlockButton");
    EXPECT_EQ(Prefs::GetInt(c.key), c.after);
    EXPECT_EQ(Active("dialogaward"), c.award);
  }

  // The mode screen: the next career level, the award panel, and the screen's own copy.
  Open(scene_id::LevelSelection);
  Tap("CareerModeButton");
  Tap("SelectButton");
  ClearLog();
  Tap("CareerUnlockButton");
  // Career starts at 0, so the first unlock stores 1 and opens the second button.
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 1);
  EXPECT_EQ(Modes().unlocklevelindex, 1);
  EXPECT_TRUE(Active("dialogaward"));
  EXPECT_TRUE(IsOpen("CareerLevel1"));
  EXPECT_TRUE(Highlighted("CareerLevel1"));
  EXPECT_FALSE(Highlighted("CareerLevel0"));
  EXPECT_TRUE(LogContains("LevelSuperhero1: 0"));
  EXPECT_TRUE(LogContains("LevelSuperhero: 1"));
}

TEST_F(LevelsTest, LockedCareerLevelLogsLockedAndStays) {
  Prefs::SetInt(keys::UnlockLevel, 2);
  Open(scene_id::LevelSelection);
  Tap("CareerModeButton");
  Tap("SelectButton");
  EXPECT_TRUE(Active("LevelsPanel"));
  Tap("CareerLevel3");
  EXPECT_TRUE(LogContains("Locked"));
  // A refused level must leave no trace in the store, so the key itself must be absent, not merely
  // 0.
  EXPECT_FALSE(Prefs::HasKey(keys::CareerLevel));
  EXPECT_FALSE(Active("LoadingPanel"));
  // Longer than the two seconds a chosen level takes to leave, so a scene change scheduled by
  // mistake would show here.
  StepSeconds(3);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, scene_id::LevelSelection);

  Tap("CareerLevel2");
  EXPECT_EQ(Prefs::GetInt(keys::CareerLevel), 2);
  EXPECT_TRUE(Active("LoadingPanel"));
}

TEST_F(LevelsTest, ChosenLevelLeavesForTheSelectionSceneAfterTwoSeconds) {
  Prefs::SetInt(keys::LevelLock, 4);
  Open(scene_id::LevelSelection);
  Tap("ParkingModeButton");
  Tap("SelectButton");
  EXPECT_EQ(Prefs::GetInt(keys::ModeSelected), 1);
  StepFrames(1);
  // Calling the handler directly tests its own check, without relying on the button being
  // disabled.
  Get<Mission_Selection>("ParkingLevelPanel").Levels(5);  // locked: ignored after its log line
  EXPECT_TRUE(LogContains("Open LS Level: 4"));
  EXPECT_FALSE(Active("LoadingPanel"));

  Tap("ParkingLevel3");
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 3);
  EXPECT_EQ(Prefs::GetInt(keys::CareerSelection), 0);
  EXPECT_EQ(Global_Script::CurrLevelIndexParking, 3);
  EXPECT_TRUE(Active("LoadingPanel"));
  // Just under the two-second delay; the next step goes well past it to leave frames for the load.
  StepSeconds(1.9);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, scene_id::LevelSelection);
  StepSeconds(1.0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Selection");
}

TEST_F(LevelsTest, ModeButtonsWriteTheModeKeys) {
  const struct {
    const char* icon;
    const char* panel;
    int modeSelected, careerMode, careerSelection;
  } cases[] = {
      {"CareerModeButton", "LevelsPanel", 0, 1, 1},
      {"ParkingModeButton", "ParkingLevelPanel", 1, -1, -1},
      {"BeatEmUpModeButton", "BEULevelPanel", 2, 2, 2},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.icon);
    // -1 is a value no mode writes, so a -1 in the table means that the key was left alone.
    // Parking writes only ModeSelected.
    for (const char* k : {keys::ModeSelected, keys::CareerMode, keys::CareerSelection})
      Prefs::SetInt(k, -1);
    Open(scene_id::LevelSelection);
    // The icon only picks the mode; the panel opens with the select button.
    Tap(c.icon);
    Tap("SelectButton");
    EXPECT_TRUE(Active(c.panel));
    EXPECT_FALSE(Active("ModesPanel"));
    EXPECT_EQ(Prefs::GetInt(keys::ModeSelected), c.modeSelected);
    EXPECT_EQ(Prefs::GetInt(keys::CareerMode), c.careerMode);
    EXPECT_EQ(Prefs::GetInt(keys::CareerSelection), c.careerSelection);
  }
  // The ring icon opens its panel directly.
  Open(scene_id::LevelSelection);
  Tap("RingFightModeButton");
  EXPECT_TRUE(Active("RingFightPanel"));
  EXPECT_EQ(Prefs::GetInt(keys::CareerMode), 3);
  EXPECT_EQ(Prefs::GetInt(keys::CareerSelection), 3);
}

}  // namespace
