#include <gtest/gtest.h>

#include <set>

#include "hero/change_skyboxes.h"
#include "hero/reward_vehicles.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shell/game_dialog.h"
#include "world/time_controller.h"
#include "shell/game_manager.h"
#include "shell/global_game_settings.h"
#include "shell/global_script.h"
#include "shell/main_menu_script.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "tests/support/runtime_fixture.h"

namespace {

// A stand-in parking scene: the dialogs with every panel and text, a front, and a camera.
void BuildParkingStandIn(Runtime& rt) {
  // Panels start hidden unless told otherwise. Those created active are the ones a test expects to
  // see switched off, such as GameControls on a result and StatementPanel on start.
  auto panel = [&](const char* name, bool active = false) {
    GameObject& o = rt.CreateObject(name);
    o.SetActive(active);
    return Ref(&o);
  };
  auto text = [&](const char* name) { return Ref(&rt.CreateObject(name).AddComponent<Text>()); };
  GameObject& host = rt.CreateObject("GameDialogs");
  host.AddComponent<AudioSource>().playOnAwake = false;
  auto& d = host.AddComponent<Game_Dialog>();
  // The third press of next brings up the mode panel; the tests that set modeCheck count towards
  // this number.
  d.modecheckConfirm = 3;
  d.CoinText = text("CoinText");
  d.GemsText = text("GemsText");
  d.totalCoins = text("totalCoins");
  d.rewardedCoins = text("rewardedCoins");
  d.levelProgressCoins = text("levelProgressCoins");
  d.powerCoins = text("powerCoins");
  d.totalRewardedCoins = text("totalRewardedCoins");
  d.StatementPanel = panel("StatementPanel", true);
  d.successPanel = panel("successPanel");
  d.failedPanel = panel("failedPanel");
  d.pausedPanel = panel("pausedPanel");
  d.modePanel = panel("modePanel");
  d.dialogaward = panel("dialogaward");
  d.loadingPanel = panel("loadingPanel");
  d.PauseBtn = panel("PauseBtn");
  d.GameControls = panel("GameControls", true);
  d.successBtns = panel("successBtns");
  d.rewardBtns = panel("rewardBtns", true);
  d.reward2x = panel("reward2x", true);
  GameObject& cam = rt.CreateObject("MainCamera");
  cam.AddComponent<Camera>();
  d.mainCamera = Ref(&cam);
  d.buttonSound = AudioClip::Get("Click");
  d.lvlComplete = AudioClip::Get("LevelComplete");
  d.lvlFail = AudioClip::Get("LevelFail");
  // Order matters: the hero screen's sky index picks from this list, so index 2 is "SkyNight".
  d.skyboxList = {"SkyDay", "SkySunset", "SkyNight", "SkyCloudy"};
  rt.CreateObject("GameManager").AddComponent<Game_Manager>();
}

class DialogTest : public RuntimeTest {
 protected:
  // The indexes are the ones ActiveScene() is compared with. The scenes a dialog can leave for
  // need only exist, so they hold a single marker object.
  DialogTest() {
    rt().buildList().Add(7, "ParkingGame", BuildParkingStandIn, 3);
    for (auto [index, name] :
         {std::pair{2, "MainMenu"}, {3, "LevelSelection"}, {5, "CareerCity"}, {8, "01_Game"}}) {
      rt().buildList().Add(
          index, name, [](Runtime& r) { r.CreateObject("Marker"); }, 3);
    }
  }
  // Plays parking level `level` (the level screen's choice) up to its first frame.
  Game_Dialog& PlayLevel(int level, int lock) {
    // All three values must be in place before the load, since the dialog picks them up as its
    // scene starts. LoadSceneNow() loads at once, and the single frame lets the components start.
    // The returned dialog belongs to this scene, so call Dialog() again after any later load.
    Prefs::SetInt(keys::CurrentLevel, level);
    Prefs::SetInt(keys::LevelLock, lock);
    Global_Script::CurrLevelIndexParking = level;
    rt().LoadSceneNow(7);
    StepFrames(1);
    return Dialog();
  }
  // Dereferences the instance unchecked, so it needs a loaded parking scene.
  Game_Dialog& Dialog() { return *Game_Dialog::instance.get().get(); }
  // Frames enough for a pending scene change to happen.
  void Settle() { StepFrames(2); }
  int ActiveScene() { return rt().activeScene().buildIndex; }
  long long SceneLoadedFrame() { return rt().sceneLoadedFrame(); }
};

// The draws are passed in here, which takes chance out of the sum: 1 * 10 + 8 * 10 + 3 * 100 =
// 390.
TEST(LevelRewardDraw, FiguresAreTensTensAndHundredsOfOneToEight) {
  panel_routines::LevelReward r = panel_routines::MakeLevelReward(1, 8, 3);
  EXPECT_EQ(r.levelProgress_Coins, 10);
  EXPECT_EQ(r.power_Coins, 80);
  EXPECT_EQ(r.rewarded_Coins, 300);
  EXPECT_EQ(r.totalRewarded_Coins, 390);
}

// The bounds are the sums of the smallest and largest figures: 10 + 10 + 100 = 120 and 80 + 80 +
// 800 = 960. With 3000 fairly spread draws, missing one of eight values is practically impossible,
// so the set checks do not fail by chance.
TEST_F(DialogTest, DrawsCoverTheWholeRangeAndNothingOutsideIt) {
  std::set<int> a, b, c;
  for (int i = 0; i < 3000; ++i) {
    panel_routines::LevelReward r = panel_routines::DrawLevelReward();
    ASSERT_GE(r.totalRewarded_Coins, 120);
    ASSERT_LE(r.totalRewarded_Coins, 960);
    ASSERT_EQ(r.levelProgress_Coins % 10, 0);
    ASSERT_EQ(r.power_Coins % 10, 0);
    ASSERT_EQ(r.rewarded_Coins % 100, 0);
    a.insert(r.levelProgress_Coins / 10);
    b.insert(r.power_Coins / 10);
    c.insert(r.rewarded_Coins / 100);
  }
  std::set<int> all{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(a, all);
  EXPECT_EQ(b, all);
  EXPECT_EQ(c, all);
}

TEST_F(DialogTest, SuccessShowsTheDrawnRewardWithoutPayingIt) {
  // The stored balance and its run-time copy start out equal, so the texts read 70 whichever of
  // them the dialog uses.
  Prefs::SetInt(keys::Coins, 70);
  MainMenu_Script::coinsMainMenu = 70;
  Game_Dialog& d = PlayLevel(4, 4);
  EXPECT_EQ(d.CoinText->text, "70");
  d.StartGame();
  d.Dia_Success();
  EXPECT_TRUE(d.successPanel->activeSelf());
  EXPECT_FALSE(d.PauseBtn->activeSelf());
  EXPECT_FALSE(d.GameControls->activeSelf());
  EXPECT_EQ(d.totalCoins->text, "70");
  EXPECT_EQ(d.totalRewardedCoins->text, std::to_string(d.totalRewarded_Coins));
  EXPECT_EQ(d.levelProgressCoins->text, std::to_string(d.levelProgress_Coins));
  EXPECT_EQ(d.powerCoins->text, std::to_string(d.power_Coins));
  EXPECT_EQ(d.rewardedCoins->text, std::to_string(d.rewarded_Coins));
  EXPECT_EQ(d.totalRewarded_Coins, d.levelProgress_Coins + d.power_Coins + d.rewarded_Coins);
  // Winning only displays the drawn reward; the stored coins stay at 70.
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 70);
  EXPECT_TRUE(Game_Dialog::diaCalled.get());
  EXPECT_TRUE(Game_Dialog::isGameOver.get());
}

// A win on level with lock as the highest open level leaves LevelLock at after.
struct UnlockCase {
  int level, lock, after;
};
class DialogUnlockTest : public DialogTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(DialogUnlockTest, LevelLockRisesOnlyFromTheHighestLevel) {
  Game_Dialog& d = PlayLevel(GetParam().level, GetParam().lock);
  d.Dia_Success();
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), GetParam().after);
}
// Winning level 4 of 4 opens 5, replaying level 3 opens nothing, and level 20 is the last, so the
// lock stays at 20.
INSTANTIATE_TEST_SUITE_P(Levels, DialogUnlockTest,
                         ::testing::Values(UnlockCase{4, 4, 5}, UnlockCase{3, 4, 4},
                                           UnlockCase{20, 20, 20}, UnlockCase{1, 1, 2}));

TEST_F(DialogTest, OnlyTheFirstResultOfALevelCounts) {
  Game_Dialog& d = PlayLevel(2, 2);
  d.Dia_Failed();
  EXPECT_TRUE(d.failedPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::onfail), 1);
  // The first result bars later ones until the scene is loaded again: this success shows no panel
  // and opens no level, and the second failure does not raise onfail.
  d.Dia_Success();
  EXPECT_FALSE(d.successPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 2);
  d.Dia_Failed();
  EXPECT_EQ(Prefs::GetInt(keys::onfail), 1);

  // The next level starts afresh.
  Game_Dialog& next = PlayLevel(2, 2);
  next.Dia_Success();
  EXPECT_TRUE(next.successPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 3);
}

TEST_F(DialogTest, SuccessWaitsEightSecondsWithTheCameraOff) {
  Game_Dialog& d = PlayLevel(3, 3);
  // The camera is switched off as a component while its object stays, so the test watches
  // enabled() and not the object's active state.
  auto* camera = d.mainCamera->GetComponent<Camera>();
  d.OnSuccessAfter();
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(d.PauseBtn->activeSelf());
  // The wait is eight seconds: nothing at 7.9, the panel and the camera back at 8.1.
  StepSeconds(7.9);
  EXPECT_FALSE(d.successPanel->activeSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(d.successPanel->activeSelf());
  EXPECT_TRUE(camera->enabled());
}

TEST_F(DialogTest, ParkedCarStopsTheCountdownSoTimeUpCannotTurnTheWinIntoALoss) {
  // A reference to the countdown's static flag, where true means stopped. No time is stepped in
  // this test, so each change happens within the call before it.
  RunStatic<bool>& countdownPaused = TimeController::isGamePaused;
  Game_Dialog& d = PlayLevel(3, 3);
  d.StartGame();
  EXPECT_FALSE(countdownPaused.get());
  d.OnSuccessAfter();
  EXPECT_TRUE(countdownPaused.get());
  d.Dia_Paused();
  d.Dia_Resume();
  EXPECT_FALSE(countdownPaused.get());
}

TEST_F(DialogTest, PauseStopsGameTimeAndResumeStartsIt) {
  Game_Dialog& d = PlayLevel(1, 1);
  d.StartGame();
  EXPECT_FALSE(d.StatementPanel->activeSelf());
  EXPECT_TRUE(d.PauseBtn->activeSelf());
  // Pausing goes through the Game_Manager front, so this also covers its forwarding to the dialog.
  Game_Manager::instance->OnTapPause();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(d.pausedPanel->activeSelf());
  EXPECT_FALSE(d.PauseBtn->activeSelf());
  EXPECT_FALSE(d.GameControls->activeSelf());
  Game_Manager::instance->OnTapResume();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(d.pausedPanel->activeSelf());
  EXPECT_TRUE(d.GameControls->activeSelf());
}

TEST_F(DialogTest, FrontForwardsTheResultsAfterItsDelays) {
  Game_Dialog& d = PlayLevel(5, 5);
  Game_Manager::instance->OnSuccessAfter();
  // The front waits five seconds of its own. The panel is up at 5.1, which would be too early for
  // the dialog's own eight-second wait.
  StepSeconds(5.1);
  EXPECT_TRUE(d.successPanel->activeSelf());
  // Loading the level again clears the first result; otherwise the failure would be ignored.
  Game_Dialog& again = PlayLevel(5, 6);
  Game_Manager::instance->OnFailAfter(2);
  StepSeconds(2.1);
  EXPECT_TRUE(again.failedPanel->activeSelf());
}

TEST_F(DialogTest, TimeUpShowsTheFailurePanel) {
  Game_Dialog& d = PlayLevel(2, 2);
  // Any value other than 0 would do; it shows that time running out clears the key.
  Prefs::SetInt(keys::InventoryStoredToLoad, 9);
  d.Dia_TimesUp();
  EXPECT_TRUE(d.failedPanel->activeSelf());
  EXPECT_FALSE(d.PauseBtn->activeSelf());
  EXPECT_FALSE(d.GameControls->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::InventoryStoredToLoad), 0);
}

TEST_F(DialogTest, TheThirdNextPressOffersTheModesAndTheSkipGoesOn) {
  Game_Dialog::modeCheck = 0;
  // Next stores level + 1 and reloads the scene: 5 becomes 6 on the first press and 7 on the
  // second. The log line names the level being left.
  PlayLevel(5, 9).Btn_Next();
  Settle();
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 6);
  EXPECT_TRUE(LogContains("<color=green>checklevelNext: </color>5"));
  Dialog().Btn_Next();
  Settle();
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 7);

  // The build index is 7 before and after a reload, so only the frame of the last load tells
  // whether one took place.
  long long loaded = SceneLoadedFrame();
  Dialog().Btn_Next();
  Settle();
  EXPECT_EQ(SceneLoadedFrame(), loaded);  // the level stays under the panel
  EXPECT_TRUE(Dialog().modePanel->activeSelf());
  // The third press has already stored level 8 although nothing is loaded. The skip therefore only
  // has to load, and must not raise the level again.
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 8);
  EXPECT_EQ(Global_Script::CurrLevelIndexParking.get(), 8);

  Dialog().skipeModeSelectionPanel();
  EXPECT_FALSE(Dialog().modePanel->activeSelf());
  EXPECT_TRUE(Dialog().loadingPanel->activeSelf());
  Settle();
  EXPECT_GT(SceneLoadedFrame(), loaded);
  EXPECT_EQ(ActiveScene(), 7);
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 8);

  // The count starts again, so the panel comes back three levels later.
  for (int press = 1; press <= 2; ++press) {
    Dialog().Btn_Next();
    Settle();
    EXPECT_FALSE(Dialog().modePanel->activeSelf());
  }
  Dialog().Btn_Next();
  EXPECT_TRUE(Dialog().modePanel->activeSelf());
}

TEST_F(DialogTest, NextOnTheLastLevelGoesToTheLevelScreen) {
  // 2 + 1 would reach the limit of 3, so this shows that the check for the last level wins over
  // the panel.
  Game_Dialog::modeCheck = 2;  // the panel would be due, but there is no level after 20
  PlayLevel(20, 20).Btn_Next();
  Settle();
  EXPECT_EQ(ActiveScene(), 3);
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 20);
}

TEST_F(DialogTest, SkipDoesNothingWhenThePanelWasNotDue) {
  // At 1 the count has not reached the limit, so the skip neither loads nor resets it.
  Game_Dialog::modeCheck = 1;
  Game_Dialog& d = PlayLevel(3, 3);
  long long loaded = SceneLoadedFrame();
  d.skipeModeSelectionPanel();
  Settle();
  EXPECT_EQ(SceneLoadedFrame(), loaded);
  EXPECT_EQ(Game_Dialog::modeCheck.get(), 1);
}

TEST_F(DialogTest, TwoXCreditsTheDrawnTotalOnceAndShowsItDoubled) {
  Prefs::SetInt(keys::Coins, 1000);
  Game_Dialog& d = PlayLevel(3, 3);
  d.Dia_Success();
  int total = d.totalRewarded_Coins;
  d.WatchAd2xReward();
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 1000 + total);
  EXPECT_EQ(d.totalRewarded_Coins, 2 * total);
  // With a drawn total of 390 the stored coins become 1390, the displayed total 780, and the
  // run-time copy 1390 + 780 = 2170.
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 1000 + total + 2 * total);
  EXPECT_EQ(d.totalCoins->text, std::to_string(1000 + total));
  EXPECT_FALSE(d.reward2x->activeSelf());
}

TEST_F(DialogTest, ClaimGrantsTheOfferedVehicleAndShowsTheAward) {
  Game_Dialog& d = PlayLevel(3, 3);
  d.Dia_Success();
  GameObject& offer = rt().CreateObject("VehicleReward");
  // The object is kept inactive while the list is filled, so that the component starts with all
  // its vehicles when it is switched on. Only then is randomIndex worth reading.
  offer.SetActive(false);
  auto& vehicles = offer.AddComponent<rewardVehicles>();
  for (int i = 0; i < keys::kVehicleCount; ++i)
    vehicles.vehicleList.push_back(Ref(&rt().CreateObject("Car" + std::to_string(i))));
  offer.SetActive(true);
  int offered = vehicles.randomIndex;
  // Hidden on purpose, so that the check below passes only if the claim shows the buttons.
  d.successBtns->SetActive(false);
  d.WatchAdRewardClaim();
  EXPECT_EQ(Prefs::GetInt(keys::Vehicles(offered)), 1);
  EXPECT_EQ(Prefs::GetInt(keys::enableCars), offered);
  EXPECT_TRUE(d.dialogaward->activeSelf());
  EXPECT_TRUE(d.successBtns->activeSelf());
  EXPECT_FALSE(d.rewardBtns->activeSelf());
}

// The mode panel's level buttons: the key writes come first, the load only for an open level.
struct LevelStartCase {
  // Names the dialog method the test calls, not an object in the scene.
  const char* button;
  int level;
  const char* unlockKey;
  int unlocked;  // stored before the press
  int repaired;  // the unlock key after the press
  int modeSelected;
  int scene;  // -1: stays
  // Text of the error-level log entry expected on a load; empty when none is expected.
  const char* line;
};
class DialogLevelStartTest : public DialogTest,
                             public ::testing::WithParamInterface<LevelStartCase> {};

TEST_P(DialogLevelStartTest, ModePanelButtonsWriteTheModeAndLoadOnlyAnOpenLevel) {
  const LevelStartCase& c = GetParam();
  Game_Dialog::modeCheck = 2;
  Game_Dialog& d = PlayLevel(5, 9);
  // Must follow PlayLevel(), which writes LevelLock itself and would overwrite the parking cases.
  Prefs::SetInt(c.unlockKey, c.unlocked);
  Prefs::SetInt(keys::CareerMode, 7);
  long long loaded = SceneLoadedFrame();
  std::string button = c.button;
  if (button == "LevelLoad") d.LevelLoad(c.level);
  if (button == "BEULevels") d.BEULevels(c.level);
  if (button == "parkingLevels") {
    // Start values that show what a refused level changes: CurrentLevel is repaired from 0 to 1,
    // while CareerSelection keeps its 2.
    Prefs::SetInt(keys::CurrentLevel, 0);
    Prefs::SetInt(keys::CareerSelection, 2);
    d.parkingLevels(c.level);
  }
  // The count restarts even when the level is refused, and so does the write of the mode keys.
  EXPECT_EQ(Game_Dialog::modeCheck.get(), 0);
  EXPECT_EQ(Prefs::GetInt(keys::ModeSelected), c.modeSelected);
  EXPECT_EQ(Prefs::GetInt(c.unlockKey), c.repaired);
  bool open = c.scene >= 0;
  if (button == "LevelLoad") {
    EXPECT_EQ(Prefs::GetInt(keys::CareerMode), 1);
    EXPECT_EQ(Prefs::GetInt(keys::CareerLevel), open ? c.level : 0);
  }
  if (button == "BEULevels") {
    EXPECT_EQ(Prefs::GetInt(keys::CareerMode), 2);
    EXPECT_EQ(BEU_Mission_Selection::levelSelected.get(), open ? c.level : 0);
    EXPECT_EQ(GlobalGameSettings::currentLevelId.get(), open ? c.level : 0);
  }
  if (button == "parkingLevels") {
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), open ? c.level : 1);
    EXPECT_EQ(Prefs::GetInt(keys::CareerSelection), open ? 0 : 2);
    // A refused level leaves the 5 that PlayLevel() set.
    EXPECT_EQ(Global_Script::CurrLevelIndexParking.get(), open ? c.level : 5);
  }
  bool logged = false;
  for (auto& l : LogLines()) logged |= l.level == LogLevel::Error && l.text == c.line;
  // An empty line means no log entry is looked for, which covers the career level that opens
  // without one.
  EXPECT_EQ(logged, open && *c.line);
  EXPECT_EQ(d.loadingPanel->activeSelf(), open);
  StepFrames(20);
  EXPECT_EQ(SceneLoadedFrame() != loaded, open);
  EXPECT_EQ(ActiveScene(), open ? c.scene : 7);
}
// A level opens when it is not above the stored key. An unlock key of 0 is first raised to 1 for
// the fight and parking modes, so fight level 3 and parking level 4 stay shut there; with 5 and 6
// stored they load scenes 8 and 7.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogLevelStartTest,
    ::testing::Values(
        LevelStartCase{"LevelLoad", 2, keys::UnlockLevel, 1, 1, 0, -1, ""},
        LevelStartCase{"LevelLoad", 1, keys::UnlockLevel, 1, 1, 0, 5, ""},
        LevelStartCase{"BEULevels", 3, keys::LevelUnlocked, 0, 1, 2, -1, ""},
        LevelStartCase{"BEULevels", 3, keys::LevelUnlocked, 5, 5, 2, 8, "Beat'em Up Level"},
        LevelStartCase{"parkingLevels", 4, keys::LevelLock, 0, 1, 1, -1, ""},
        LevelStartCase{"parkingLevels", 4, keys::LevelLock, 6, 6, 1, 7, "Parking Level"}));

TEST_F(DialogTest, CoinBonusCreditsThroughTheDialogsCoinText) {
  Prefs::SetInt(keys::Coins, 5);
  Game_Dialog& d = PlayLevel(1, 1);
  // The bonus is a fixed 100 coins: 5 becomes 105 in the store, the text and the run-time copy.
  d.dailyRewardVideo();
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 105);
  EXPECT_EQ(d.CoinText->text, "105");
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 105);
}

TEST_F(DialogTest, LeavingButtonsLoadTheirScenesByName) {
  PlayLevel(1, 1).Btn_Main();
  Settle();
  EXPECT_EQ(ActiveScene(), 2);
  PlayLevel(1, 1);
  // Stands for a restart from the pause panel. Time must run again, or the reloaded level would
  // start frozen.
  Time::SetTimeScale(0);
  Game_Manager::instance->OnTapRestart();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  Settle();
  EXPECT_EQ(ActiveScene(), 7);
}

TEST_F(DialogTest, TheHeroScreensSkyIsPutUp) {
  // Set before the load, because the dialog applies the sky as its scene starts.
  changeSkyboxes::skyboxIndex = 2;
  PlayLevel(1, 1);
  EXPECT_EQ(RenderSettings::skybox(), "SkyNight");
}

}  // namespace
