// The parking mode on the real scenes: the vehicle screen's prices and browsing, the level
// and car a parking level is built with, the crash-and-goal judge and the countdown.
#include <gtest/gtest.h>

#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/level/level_components.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "scenes/scene_builders.h"
#include "shell/game_dialog.h"
#include "shell/global_script.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "tests/world/world_fixture.h"
#include "world/failsuccess.h"
#include "world/level_handler.h"
#include "world/parking_bay.h"
#include "world/time_controller.h"
#include "world/vehicle_selection.h"

namespace {

// Loads the selection and parking scenes into the test runtime and judges them through components,
// stored preferences, visible objects and log lines. The helpers write preferences and statics
// first, then load, then step frames, so scene scripts have run before a test reads them. Tests of
// the judge then pose the car with Park and step simulated time up to just before and just after a
// delay ends. The build list is registered in the constructor because scenes are loaded by id.
class ParkingTest : public WorldTest {
 protected:
  ParkingTest() { scenes::RegisterBuildList(rt()); }

  Vehicle_Selection& VehicleScreen() {
    // Written before the load so that the screen's scripts find it when they start.
    Prefs::SetInt(keys::CareerSelection, 0);
    rt().LoadSceneNow(scene_id::Selection);
    StepFrames(2);
    Vehicle_Selection* s = Vehicle_Selection::instance.get().get();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // Parking level `level` with the chosen car, started.
  VehicleControl& PlayLevel(int level) {
    // LevelLock starts at the level being played, so a win shows up as the next number: level 1
    // leaves 2.
    Global_Script::CurrLevelIndexParking = level;
    Prefs::SetInt(keys::CurrentLevel, level);
    Prefs::SetInt(keys::LevelLock, level);
    rt().LoadSceneNow(scene_id::ParkingGame);
    StepFrames(2);
    // Needs the loaded scene's dialog, and the level clock stands still until this call.
    Game_Dialog::instance->StartGame();
    LevelHandler* h = rt().FindObjectOfType<LevelHandler>();
    auto* car = h->selectedcar->GetComponent<VehicleControl>();
    StepSeconds(1);  // settles on its springs
    return *car;
  }
  GameObject& Obj(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // A missing object and one hidden by a parent both read as inactive.
  bool Active(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
  }
  // Replaces the whole control set, so an earlier throttle is dropped. The controls still act with
  // activeControl off: the cone test sets a throttle after Park and the car rolls.
  void Park(VehicleControl& car, Vector3 at, float yaw) {
    car.PlaceAt(at + Vector3{0, 0.05f, 0}, Quaternion::Euler(0, yaw, 0));
    car.controls = {.brake = 1, .handBrake = true};
    car.activeControl = false;
  }
};

// The comparison is strict: 500 coins do not buy a 500-coin vehicle, while 501 do and leave 1.
TEST_F(ParkingTest, BuyingNeedsMoreCoinsThanThePrice) {
  struct Case {
    int coins;
    bool bought;
  };
  for (Case c : {Case{500, false}, Case{501, true}}) {
    // The restart ends the runtime the constructor prepared, so services and build list must be
    // set up again before a scene can load.
    RestartRuntime(false);
    scenes::InstallPlatformServices(rt());
    scenes::RegisterBuildList(rt());
    Prefs::SetInt(keys::Coins, c.coins);
    Vehicle_Selection& s = VehicleScreen();
    s.ClickRight();  // vehicle 1, 500 coins
    s.buyButton();
    // A vehicle's key holds its price while locked and 1 once owned.
    EXPECT_EQ(Prefs::GetInt(keys::Vehicles(1)) == 1, c.bought) << c.coins;
    EXPECT_EQ(s.locktext->activeSelf(), !c.bought);
    EXPECT_EQ(Prefs::GetInt(keys::Coins), c.bought ? c.coins - 500 : c.coins);
    EXPECT_EQ(s.vehiclesPrize->text, c.bought ? "Purchased" : "500");
  }
}

TEST_F(ParkingTest, BrowsingWrapsRoundAndShowsTheRightButtons) {
  Vehicle_Selection& s = VehicleScreen();
  const int last = static_cast<int>(s.vehiclesList.size()) - 1;
  // Stops the test here if the list changes, since index 9 is used directly below.
  ASSERT_EQ(last, 9);
  // From index 0 a step left lands on 9, and the step right from 9 returns to 0.
  s.ClickLeft();
  EXPECT_EQ(s.index, last);
  EXPECT_TRUE(s.vehiclesList[9]->activeSelf());
  EXPECT_FALSE(s.vehiclesList[0]->activeSelf());
  EXPECT_TRUE(s.Buttons[1]->activeSelf()) << "a locked car offers the buy buttons";
  s.ClickRight();
  EXPECT_EQ(s.index, 0);
  EXPECT_TRUE(s.Buttons[0]->activeSelf()) << "vehicle 0 is always owned";
  EXPECT_TRUE(LogContains("left"));
  EXPECT_TRUE(LogContains("right"));
}

TEST_F(ParkingTest, ASecondVisitKeepsOwnedVehiclesAndTheFirstVisitsPrices) {
  Vehicle_Selection& first = VehicleScreen();
  // The first visit copies the prices into the preferences and sets this mark; later visits read
  // the stored numbers back.
  EXPECT_EQ(Prefs::GetInt(keys::checkLockingVehicle), 1);
  EXPECT_EQ(Prefs::GetInt(keys::Vehicles(3)), first.vehiclesCost[3]);
  // giveReward grants whichever vehicle the index points at, here vehicle 2.
  first.index = 2;
  first.giveReward();
  EXPECT_TRUE(first.dialogaward->activeSelf());
  // A later build prices vehicle 3 differently; the stored first-visit price stands.
  Prefs::SetInt(keys::Vehicles(3), 777);
  Vehicle_Selection& second = VehicleScreen();
  // The stored 1 that marks ownership is loaded into the price list as well.
  EXPECT_EQ(second.vehiclesCost[2], 1);
  EXPECT_EQ(second.vehiclesCost[3], 777);
  EXPECT_EQ(Prefs::GetInt(keys::Vehicles(2)), 1);
  second.index = 3;
  second.VehicleSelectBtn();
  EXPECT_EQ(Prefs::GetInt(keys::enableCars), 0) << "a locked car cannot be taken";
}

TEST_F(ParkingTest, LevelOneUsesTheFirstTemplateAndStartPose) {
  // Must precede PlayLevel, because the car is chosen while the scene starts.
  Prefs::SetInt(keys::enableCars, 2);
  VehicleControl& car = PlayLevel(1);
  LevelHandler& h = *rt().FindObjectOfType<LevelHandler>();
  EXPECT_EQ(h.remainder, 1);
  EXPECT_EQ(h.selectedlevel->GetComponent<Level>()->levelName, "Parking01");
  EXPECT_EQ(h.selectedcar->name, "Sedan(Clone)");
  // Levels count from 1 but the start poses from 0, so level 1 uses entry 0.
  Vector3 start = h.startpos[0]->transform().position();
  // The car has had a second to settle on its springs, hence the loose limit. After spawncar no
  // time is stepped, so 0.01 is enough.
  EXPECT_LT(Vector3::Distance(car.transform().position(), start), 0.3f);
  EXPECT_TRUE(car.activeControl);
  EXPECT_TRUE(LogContains("<color=green>checkCar: </color>2"));
  EXPECT_TRUE(LogContains("<color=red>checklevel: </color>1"));
  // spawncar puts it back.
  car.PlaceAt({5, 0.05f, 5}, {});
  h.spawncar();
  EXPECT_LT(Vector3::Distance(car.transform().position(), start), 0.01f);
}

TEST_F(ParkingTest, ParkedInsideTheSpotWinsAfterEightSecondsAndUnlocksTheNextLevel) {
  VehicleControl& car = PlayLevel(1);
  GameObject& spot = Obj("ParkingSpot");
  // Half in the spot is not parked.
  Park(car, spot.transform().position() - Vector3{0, 0, 4.0f}, 0);
  StepSeconds(1);
  EXPECT_FALSE(car.GetComponent<failsuccess>()->checker);
  Park(car, spot.transform().position(), 0);
  StepSeconds(1);
  EXPECT_TRUE(LogContains("COllider success"));
  EXPECT_TRUE(car.frozen());
  // About 7.5 seconds have passed since parking, still short of the eight; the next second crosses
  // it.
  StepSeconds(6.5);
  EXPECT_FALSE(Active("successPanel"));
  StepSeconds(1);
  EXPECT_TRUE(Active("successPanel"));
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 2);
}

TEST_F(ParkingTest, TheBayLightsWhileTheWholeCarIsInsideAndAHoldFillsToParked) {
  VehicleControl& car = PlayLevel(1);
  failsuccess& judge = *car.GetComponent<failsuccess>();
  ParkingBay& bay = *rt().FindObjectOfType<ParkingBay>();
  const Vector3 spot = Obj("ParkingSpot").transform().position();
  ASSERT_TRUE(bay.fill);
  // Read before the car moves in, so the later comparison is against the unlit colour.
  const Color idle = bay.fill->material().color;
  EXPECT_EQ(bay.state, static_cast<int>(ParkingBay::State::Outside));
  EXPECT_FALSE(Active("ParkHoldPanel"));

  judge.parkedSpeed = -1;  // never still enough: in the bay, undecided
  Park(car, spot - Vector3{0, 0, 4.0f}, 0);
  StepSeconds(0.5);
  EXPECT_EQ(bay.state, static_cast<int>(ParkingBay::State::Outside)) << "half in";
  Park(car, spot, 0);
  StepSeconds(0.5);
  EXPECT_EQ(bay.state, static_cast<int>(ParkingBay::State::Inside));
  EXPECT_NE(bay.fill->material().color, idle);
  EXPECT_TRUE(Active("ParkHoldPanel"));
  // The hold does not fill on position alone; it waits for the judge's decision.
  EXPECT_FLOAT_EQ(bay.hold, 0);

  // Still: the judge decides at once, as ever; the hold only shows it.
  judge.parkedSpeed = 1;
  StepFrames(3);
  EXPECT_TRUE(LogContains("COllider success"));
  EXPECT_EQ(bay.state, static_cast<int>(ParkingBay::State::Parked));
  EXPECT_FALSE(Active("ParkedLabel"));
  EXPECT_GT(bay.hold, 0);
  // With the three frames before it this runs slightly past the full hold, so exactly 1 shows that
  // the value is capped.
  StepSeconds(bay.holdSeconds);
  EXPECT_FLOAT_EQ(bay.hold, 1);
  EXPECT_TRUE(Active("ParkedLabel"));
  // The hold is shorter than the judge's delay, so the label comes before the panel.
  EXPECT_FALSE(Active("successPanel"));
}

TEST_F(ParkingTest, AHitFailsAtItsDelayEvenIfTheCarThenReachesTheSpot) {
  VehicleControl& car = PlayLevel(4);  // a cone stands past the spot
  GameObject& cone = Obj("Cone1");
  Vector3 c = cone.transform().position();
  // Roll into the cone from beyond the lot's end of the bay.
  Park(car, c + Vector3{3.5f, 0, 0}, 270);
  // Releases the brakes Park set, as the fields not named return to their defaults.
  car.controls = {.throttle = 0.6f};
  // Stops at the first hit, so the delay below is timed from that frame; 300 frames is the limit.
  for (int i = 0; i < 300 && !LogContains("COllider damage"); ++i) StepFrames(1);
  ASSERT_TRUE(LogContains("COllider damage"));
  failsuccess& judge = *car.GetComponent<failsuccess>();
  EXPECT_TRUE(judge.checker);
  EXPECT_EQ(judge.hitobject.get(), &cone);
  // Now parked in the spot: the decision was taken at the hit.
  Park(car, Obj("ParkingSpot").transform().position(), 90);
  // Brackets the delay: no panel after 4.0 seconds, panel by 4.4.
  StepSeconds(4.0);
  EXPECT_FALSE(Active("failedPanel"));
  StepSeconds(0.4);
  EXPECT_TRUE(Active("failedPanel"));
  EXPECT_FALSE(LogContains("COllider success"));
  EXPECT_EQ(judge.i, 9);
}

TEST_F(ParkingTest, TheWaterFailsTheLevelAtOnceEvenAfterTheSpotWasReached) {
  VehicleControl& car = PlayLevel(1);
  Park(car, Obj("ParkingSpot").transform().position(), 0);
  StepSeconds(1);
  ASSERT_TRUE(LogContains("COllider success"));
  // Success froze the car, so its body is released before it is dropped below the water.
  car.body()->isKinematic = false;
  car.PlaceAt({0, -2, -60}, {});
  StepFrames(3);
  EXPECT_TRUE(Active("failedPanel"));
  // Longer than the eight-second success delay, so a pending success would have shown by now.
  StepSeconds(9);
  EXPECT_FALSE(Active("successPanel")) << "only the first result counts";
}

TEST_F(ParkingTest, TheCountdownShowsMinutesAndSecondsAndEndsInTheTimeUpDialog) {
  Global_Script::CurrLevelIndexParking = 3;
  rt().LoadSceneNow(scene_id::ParkingGame);
  TimeController& clock = *rt().FindObjectOfType<TimeController>();
  // Set after the load but before the first frame, when the clock takes its time. PlayLevel would
  // step frames too early for this.
  clock.timeToCompleteLevels[3] = 65;
  StepFrames(2);
  EXPECT_EQ(clock.timecounterText->text, "00:01:05");
  StepSeconds(3);
  EXPECT_EQ(clock.timecounterText->text, "00:01:05") << "it waits for the start";
  Game_Dialog::instance->StartGame();
  StepSeconds(5.5);
  // 65 - 5.5 leaves 59.5 seconds, shown rounded down.
  EXPECT_EQ(clock.timecounterText->text, "00:00:59");
  // Runs about half a second past zero; the display stays at 00:00:00, and the dialog follows
  // after its own delay.
  StepSeconds(60);
  EXPECT_TRUE(TimeController::isTimeOver.get());
  EXPECT_EQ(clock.TimeUptext->text, "Time's Up You Are Late ");
  EXPECT_EQ(clock.timecounterText->text, "00:00:00");
  EXPECT_FALSE(Active("failedPanel"));
  StepSeconds(5.1);
  EXPECT_TRUE(Active("failedPanel"));
}

}  // namespace
