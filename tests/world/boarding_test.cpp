// Boarding in the city: the get-in buttons at a handle, one boarding per second, the seat and
// the swapped panels, getting out on free ground, the drop-off, the tank's first ride, and the
// mode-switch zones' lock-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "career/city_boarding.h"
#include "career/player_handler.h"
#include "platform/audio/audio.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "tests/world/world_fixture.h"
#include "world/ai_contoller.h"
#include "world/completed.h"
#include "world/create_ai.h"
#include "world/game_ui.h"
#include "world/mobile_manager.h"
#include "world/switch_mode_in_game.h"
#include "world/tank_enter_exit.h"
#include "world/vehicle_entry.h"

namespace {

// Plays boarding, tank rides and mode zones in worlds assembled from a few bare objects. A test
// places the hero or presses a button, steps frames so that triggers and timers can run, and then
// reads panels, cameras, parents and flags. Each fixture keeps pointers to the objects it made,
// and Build() is separate from the constructor in two of them so that a test can restart the
// runtime and set the scene up again. Many waits sit just before and just after a delay, so their
// lengths matter.
class BoardingTest : public WorldTest {
 protected:
  BoardingTest() { Build(); }

  void Build() {
    rt().SetFixedDeltaTime(1.0f / 50.0f);
    GameObject& ground = MakeObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    gc = &MakeObject("GameControl").AddComponent<GameControl>();
    // GameControl owns this handler through the unique pointer; the presses made through gc in
    // these tests are expected to have the city's boarding effects.
    gc->events = std::make_unique<CityBoarding>();
    gc->getInVehicle = Ref(&MakeObject("GetInCar"));
    gc->getInBike = Ref(&MakeObject("GetInBike"));
    gc->playerControls = Ref(&MakeObject("PlayerControls"));
    gc->MobileStuff = Ref(&MakeObject("MobileStuff"));
    gc->missionText = Ref(&MakeObject("MissionText"));
    // Hidden at the start, so that its appearance can be put down to a refused boarding.
    gc->missionText->SetActive(false);
    ui = &MakeObject("GameUI").AddComponent<GameUI>();
    ui->vehicleControl = Ref(&MakeObject("VehicleControls"));
    ui->BikeControls = Ref(&MakeObject("BikeControls"));
    ui->playerControl = Ref(&MakeObject("PlayerControl"));
    // The hero begins on foot, so the car and bike panels are put away before a test looks at
    // them.
    ui->disableUIVehicles();
    ui->disableUIBike();
    GameObject& cam = MakeObject("VehicleCamera");
    camera = &cam.AddComponent<VehicleCamera>();
    // Two extra views besides the one behind the car, which is why switching goes through three
    // indices.
    camera->cameraSwitchView = {Ref(&MakeObject("Bonnet")), Ref(&MakeObject("High"))};
    hero = &Player({0, 0, 0});
    hero->AddComponent<CapsuleCollider>();
    walker = &hero->AddComponent<ThirdPersonController>();
    entry = &hero->AddComponent<VehicleEntry>();
  }

  // A car at `at` heading +z, with its handle on the driver's (left) side.
  VehicleControl& Car(Vector3 at, const std::string& name = "Car") {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(at);
    VehicleControl& car = vehicle_setup::MakeCar(o, {});
    GameObject& handle = MakeObject("Handle", &o.transform());
    handle.tag = "VehicleHandle";
    // The trigger spans x from -1.3 to -0.9 beside the car. A hero standing at x = -1.6 needs a
    // capsule reaching only 0.3 m to touch it.
    handle.transform().SetLocalPosition({-1.1f, 0.8f, 0.3f});
    auto& box = handle.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.4f, 1.2f, 0.8f};
    return car;
  }
  GameObject& Wall(Vector3 at, Vector3 size) {
    GameObject& w = MakeObject("Wall");
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>().size = size;
    return w;
  }
  // The hero at the car's handle, boarded and seated.
  void Board(VehicleControl& car) {
    hero->transform().SetPosition(car.transform().position() + Vector3{-1.6f, 0, 0.3f});
    // The handle's trigger has to notice the hero before the button is pressed, so frames are
    // stepped between the move and the call.
    StepFrames(2);
    gc->GetInVehicle();
    // Long enough to be seated, but the one-second lock against another change may only just have
    // run out, so callers wait again before getting out.
    StepSeconds(1.0);
  }
  bool FreeSpot(Vector3 feet) {
    // The capsule runs from 0.05 to 1.8 above the feet: its ends are 0.45 and 1.4, widened by the
    // radius of 0.4. The gap at the bottom keeps the ground from counting as an obstacle, and
    // triggers such as the handle are ignored.
    for (Collider* c : Physics::OverlapCapsule(feet + Vector3{0, 0.45f, 0}, feet + Vector3{0, 1.4f, 0}, 0.4f,
                                               Physics::AllLayers, QueryTriggerInteraction::Ignore))
      if (&c->gameObject() != hero) return false;
    return true;
  }

  // Build() fills these pointers, so after RestartRuntime() it has to run again before a test uses
  // them.
  GameControl* gc = nullptr;
  GameUI* ui = nullptr;
  VehicleCamera* camera = nullptr;
  GameObject* hero = nullptr;
  ThirdPersonController* walker = nullptr;
  VehicleEntry* entry = nullptr;
};

TEST_F(BoardingTest, AtTheHandleTheCarIsOfferedAndADoubleTapBoardsOnceWithThePanelsSwappedASecondLater) {
  VehicleControl& car = Car({0, 0.05f, 10});
  // Lets the car settle on its wheels, in steps equal to the fixed time step of 1/50 s. The hero
  // is still at the origin, ten metres away.
  StepSeconds(1.0, 0.02);
  EXPECT_FALSE(gc->getInVehicle->activeSelf()) << "nothing to board away from a handle";
  hero->transform().SetPosition({-1.6f, 0, 10.3f});
  StepFrames(2);
  EXPECT_TRUE(gc->getInVehicle->activeSelf());
  EXPECT_FALSE(gc->getInBike->activeSelf());

  gc->GetInVehicle();
  StepSeconds(0.5);
  gc->GetInBike();  // within a second of the change: ignored
  EXPECT_FALSE(gc->isBike);
  EXPECT_TRUE(VehicleEntry::gettingInCar.get());
  EXPECT_FALSE(VehicleEntry::gettingOnBike.get());
  EXPECT_FALSE(gc->getInVehicle->activeSelf());
  EXPECT_FALSE(gc->playerControls->activeSelf());
  // One second after the press in total: the hero is seated by now, though the panels have yet to
  // be swapped.
  StepSeconds(0.5);
  EXPECT_TRUE(entry->seated);
  EXPECT_EQ(hero->transform().parent(), &car.transform());
  EXPECT_TRUE(car.activeControl);
  EXPECT_FALSE(walker->enabled()) << "the body is the car's now";
  EXPECT_EQ(VehicleEntry::currentVehicle.get().get(), &car.gameObject());
  EXPECT_EQ(camera->target.get(), &car.gameObject()) << "the driving camera follows the car";

  StepSeconds(1.1);  // 2.1 s: CheckGetIn at 1.2 s asked for the panels one second later
  EXPECT_FALSE(ui->vehicleControl->activeSelf());
  // 2.3 s after the press, just beyond the 1.2 + 1.0 = 2.2 s at which the panels are due.
  StepSeconds(0.2);
  EXPECT_TRUE(ui->vehicleControl->activeSelf());
  EXPECT_FALSE(ui->playerControl->activeSelf());
}

TEST_F(BoardingTest, ADriverHasTheDrivingViewAndTheRadioOnAndIsHimselfAgainOutside) {
  auto& orbit = camera->gameObject().AddComponent<PlayerOrbitCamera>();
  orbit.target = Ref(hero);
  // Switched off to begin on foot with the orbit camera in charge, so each ride has to turn this
  // one on and the other off.
  camera->set_enabled(false);
  Renderer& look = MakeObject("HeroLook", &hero->transform()).AddComponent<Renderer>();
  GameObject& phoneObject = MakeObject("Phone");
  auto& phone = phoneObject.AddComponent<MobileManager>();
  phone.music = Ref(&phoneObject.AddComponent<AudioSource>());
  for (int i = 0; i < 10; ++i) phone.clip.push_back(AudioClip::Create("Song" + std::to_string(i), 60));
  VehicleControl& car = Car({0, 0.05f, 10});
  StepSeconds(1.0, 0.02);

  std::set<const AudioClip*> heard;
  for (int ride = 0; ride < 6; ++ride) {
    Board(car);
    ASSERT_TRUE(entry->seated);
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(orbit.enabled());
    EXPECT_FALSE(look.enabled()) << "inside the car, out of sight";
    EXPECT_EQ(camera->cameraSwitchView[0]->transform().parent(), &car.transform()) << "the views ride along";
    ASSERT_TRUE(phone.music->isPlaying());
    EXPECT_NE(std::find(phone.clip.begin(), phone.clip.end(), phone.music->clip), phone.clip.end());
    heard.insert(phone.music->clip.get());
    // Waits out the one-second lock, without which getting out could be ignored; the 1.1 s at the
    // end of the loop does the same for the next boarding.
    StepSeconds(1.0);
    gc->GetOutVehicle();
    StepFrames(2);
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(orbit.enabled());
    EXPECT_TRUE(look.enabled());
    StepSeconds(1.1);
  }
  // Were the picks even and independent, six equal songs out of ten would come up once in 100,000
  // runs (ten songs times 1/10 to the sixth), so this hardly ever fails by chance.
  EXPECT_GT(heard.size(), 1u) << "a song at random each time, not always the same";
}

TEST_F(BoardingTest, CarryingSomeoneRefusesTheCarWithTheMessageForTwoAndAHalfSeconds) {
  Car({0, 0.05f, 10});
  Player_Handler::pickedObject = true;
  gc->GetInVehicle();
  EXPECT_FALSE(GameControl::driving.get());
  EXPECT_TRUE(gc->missionText->activeSelf());
  // The two waits add up to 2.4 s and then 2.6 s, one on each side of the 2.5 s for which the
  // message stays.
  StepSeconds(2.4);
  EXPECT_TRUE(gc->missionText->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(gc->missionText->activeSelf());
}

TEST_F(BoardingTest, GettingOutPutsTheHeroBesideTheCarOnFreeGroundNeverInAWall) {
  struct Case {
    const char* what;
    std::vector<std::pair<Vector3, Vector3>> walls;  // centre, size, around a car at (0, 0, 10)
  };
  // The side walls fill x from 1.3 to 1.9 on either side and z from 4 to 16. The close box adds
  // ends whose inner faces are at z = 7.3 and 12.7, leaving 2.6 by 5.4 m around the car as the
  // only ground not behind a wall.
  const Case cases[] = {
      {"open street", {}},
      {"wall on the driver's side", {{{-1.6f, 1, 10}, {0.6f, 2, 12}}}},
      {"walls both sides", {{{-1.6f, 1, 10}, {0.6f, 2, 12}}, {{1.6f, 1, 10}, {0.6f, 2, 12}}}},
      {"boxed in close", {{{-1.6f, 1, 10}, {0.6f, 2, 12}}, {{1.6f, 1, 10}, {0.6f, 2, 12}},
                          {{0, 1, 13.0f}, {4, 2, 0.6f}}, {{0, 1, 7.0f}, {4, 2, 0.6f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new runtime, so walls and boarding state from the case before cannot affect
    // it.
    RestartRuntime(false);
    scenes::InstallPlatformServices(rt());
    Build();
    VehicleControl& car = Car({0, 0.05f, 10});
    StepSeconds(1.0, 0.02);
    Board(car);
    ASSERT_TRUE(entry->seated);
    // The walls go up only after boarding, because the one on the driver's side covers x = -1.6,
    // the very place where Board() puts the hero.
    for (auto& [at, size] : c.walls) Wall(at, size);
    StepSeconds(1.0);  // past the one-second lock
    gc->GetOutVehicle();
    StepFrames(2);
    EXPECT_FALSE(entry->seated);
    EXPECT_FALSE(VehicleEntry::gettingInCar.get());
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_TRUE(walker->enabled());
    const Vector3 feet = hero->transform().position();
    EXPECT_TRUE(FreeSpot(feet)) << feet.x << " " << feet.y << " " << feet.z;
    // The ray follows the line from car to feet, raised by 1 m so that it meets walls 2 m high
    // instead of skimming the ground. Hits on the car and other objects are let through; only
    // something named Wall counts.
    for (const RaycastHit& hit : Physics::RaycastAll(car.transform().position() + Vector3{0, 1, 0},
                                                     (feet - car.transform().position()).normalized(),
                                                     Vector3::Distance(feet, car.transform().position())))
      EXPECT_NE(hit.collider->gameObject().name, "Wall") << "got out through a wall";
    EXPECT_LT(Vector3::Distance(feet, car.transform().position()), 6.0f);
    StepSeconds(1.2);
    EXPECT_TRUE(ui->playerControl->activeSelf());
    EXPECT_FALSE(ui->vehicleControl->activeSelf());
  }
}

TEST_F(BoardingTest, ACarLeftAtSpeedBrakesToAStandOnItsWheels) {
  VehicleControl& car = Car({0, 0.05f, 10});
  StepSeconds(1.0, 0.02);
  Board(car);
  ASSERT_TRUE(entry->seated);
  // Taken with the car settled and the driver aboard, as the height to compare with after it has
  // braked.
  const float rideHeight = car.transform().position().y;
  GameControl::accelFwd = 1.0f;
  StepSeconds(3.0);
  GameControl::accelFwd = 0.0f;
  // An assertion, since coming to a stand proves nothing if the car never gathered speed.
  ASSERT_GT(car.speed, 25.0f);
  gc->GetOutVehicle();
  StepSeconds(4.0);
  EXPECT_LT(std::abs(car.speed), 1.0f) << "rolled on without its driver";
  EXPECT_NEAR(car.transform().position().y, rideHeight, 0.1f) << "dropped off its wheels";
  EXPECT_FALSE(car.activeControl);
  // The pedal value is static and not tied to one car, so pressing it again checks that the
  // abandoned car no longer listens. It is released afterwards so that it does not stay pressed.
  GameControl::accelFwd = 1.0f;
  StepSeconds(1.0);
  GameControl::accelFwd = 0.0f;
  EXPECT_LT(std::abs(car.speed), 1.0f) << "the pedals drive only the car the hero is in";
}

TEST_F(BoardingTest, CameraSwitchStepsThroughTheViewsAndBackBehind) {
  gc->vehicleCamera = Ref(camera);
  // Index 0 is the view behind the car and 1 and 2 are the extra ones, so the third press wraps
  // round and the fourth starts over.
  const int expected[] = {1, 2, 0, 1};
  for (int e : expected) {
    gc->CameraSwitch();
    EXPECT_EQ(camera->switchIndex, e);
  }
}

TEST_F(BoardingTest, TheDropOffZoneDecidesOnceAndLetsTheHeroOutASecondLater) {
  VehicleControl& car = Car({0, 0.05f, 10});
  car.gameObject().AddComponent<completed>();
  StepSeconds(1.0, 0.02);
  Board(car);
  StepSeconds(1.0);
  GameObject& zone = MakeObject("DropOff");
  zone.tag = "Completed";
  // The zone is put over the standing car, covering x from -3 to 3 and z from 6 to 14, so no
  // driving is needed to enter it. It is made only after the lock has passed.
  zone.transform().SetPosition({0, 1, 10});
  auto& box = zone.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {6, 3, 8};
  StepFrames(3);
  EXPECT_FALSE(zone.activeSelf());
  EXPECT_TRUE(entry->seated);
  // The zone is already gone at this point, so the hero's exit must come from the delayed step and
  // not from a second entry.
  StepSeconds(1.1);
  EXPECT_FALSE(GameControl::driving.get());
  EXPECT_FALSE(entry->seated);
}

// Fixture for the tank and helicopter switch. The tank's camera and canvas start off and the
// player on, so that getting in reverses all three.
class TankTest : public WorldTest {
 protected:
  TankTest() { Build(); }
  void Build() {
    tank = &MakeObject("Tank");
    GameObject& cam = MakeObject("TankCamera", &tank->transform());
    tankCamera = &cam.AddComponent<Camera>();
    tankCamera->set_enabled(false);
    exits = &MakeObject("TankEnterExit").AddComponent<TankEnter_Exit>();
    exits->Tank = Ref(tank);
    exits->TankCanvas = Ref(&MakeObject("TankCanvas"));
    exits->Player = Ref(&Player({0, 0, 0}));
    exits->ExitPoint = Ref(&MakeObject("ExitPoint"));
    // Away from the origin, where the player starts, so that being put here on leaving the tank is
    // a visible move.
    exits->ExitPoint->transform().SetPosition({4, 0, 4});
    exits->GotoRampBtn = Ref(&MakeObject("GotoRamp"));
    exits->GoBacktoEnvBtn = Ref(&MakeObject("GoBack"));
    exits->paricles = {Ref(&MakeObject("TankMarker")), Ref(&MakeObject("HeliMarker"))};
    exits->TankCanvas->SetActive(false);
    TouchInput::RegisterVirtualButton("Fire3");
  }
  // One complete press takes two frames, one with the button down and one with it up again, so
  // that a following call counts as a new press.
  void PressFire3() {
    TouchInput::SetButtonDown("Fire3");
    StepFrames(1);
    TouchInput::SetButtonUp("Fire3");
    StepFrames(1);
  }
  GameObject* tank = nullptr;
  Camera* tankCamera = nullptr;
  TankEnter_Exit* exits = nullptr;
};

TEST_F(TankTest, FireThreeTogglesTheTankAndTheFirstRideIsRememberedAcrossARestart) {
  PressFire3();
  EXPECT_TRUE(TankEnter_Exit::Entered.get());
  EXPECT_TRUE(LogContains("Tank Entered"));
  EXPECT_TRUE(exits->TankCanvas->activeSelf());
  EXPECT_FALSE(exits->Player->activeSelf());
  EXPECT_TRUE(tankCamera->enabled());
  EXPECT_TRUE(exits->GotoRampBtn->activeSelf()) << "off the ramp: the ramp button";
  EXPECT_FALSE(exits->GoBacktoEnvBtn->activeSelf());
  // Just after entering, the first ride is not yet recorded; the value turns to 1 within the next
  // 2.1 s.
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinTank), 0);
  StepSeconds(2.1);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinTank), 1);

  // Paused, the cooldown does not run out, so the tank cannot be left.
  PressFire3();
  EXPECT_FALSE(TankEnter_Exit::Entered.get());
  EXPECT_TRUE(exits->Player->activeSelf());
  EXPECT_TRUE(Near(exits->Player->transform().position(), {4, 0, 4}));
  PressFire3();
  EXPECT_FALSE(TankEnter_Exit::Entered.get()) << "within the half-second cooldown";
  // Longer than the half-second cooldown, so the next press is accepted again.
  StepSeconds(0.6);
  Time::SetTimeScale(0);
  PressFire3();
  EXPECT_TRUE(TankEnter_Exit::Entered.get());
  // Frames go by but game time stands still at a scale of 0, so a wait four times the cooldown
  // does not end it.
  StepSeconds(2.0);
  PressFire3();
  EXPECT_TRUE(TankEnter_Exit::Entered.get()) << "paused: still cooling down";
  Time::SetTimeScale(1);

  // The objects have to be made anew for the new runtime: services first, then Build(), which also
  // points tank, tankCamera and exits at their replacements.
  RestartRuntime(true);
  scenes::InstallPlatformServices(rt());
  Build();
  ClearLog();
  PressFire3();
  StepSeconds(2.5);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinTank), 1);
}

// Fixture for the zones that offer another mode. The hero is moved by hand in and out of a fight
// zone covering x from 18 to 22 and z from -2 to 2, with the agreement panel and countdown hidden
// at first.
class ModeZoneTest : public WorldTest {
 protected:
  ModeZoneTest() {
    rt().SetFixedDeltaTime(1.0f / 50.0f);
    GameObject& hero = Player({0, 0, 0});
    auto& rb = hero.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    hero.AddComponent<CapsuleCollider>();
    zones = &hero.AddComponent<SwitchModeInGame>();
    fight = &MakeObject("FightZone");
    fight->tag = "FightingMode";
    fight->transform().SetPosition({20, 1, 0});
    auto& box = fight->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 3, 4};
    zones->fightTrigger = Ref(fight);
    zones->agreePanel_1 = Ref(&MakeObject("AgreeFight"));
    zones->agreePanel_1->SetActive(false);
    zones->CareerCanvas = Ref(&MakeObject("CareerCanvas"));
    GameObject& sign = MakeObject("FightTimer");
    zones->timerText_1 = Ref(&sign.AddComponent<TextMesh>());
    sign.SetActive(false);
    // The local reference has the same name as the member, so the member must be reached through
    // `this`.
    this->hero = &hero;
  }
  // Sets the position at once, without crossing the ground between, and then gives the triggers
  // three frames to notice the entry or exit.
  void Walk(Vector3 to) {
    hero->transform().SetPosition(to);
    StepFrames(3);
  }
  SwitchModeInGame* zones = nullptr;
  GameObject* fight = nullptr;
  GameObject* hero = nullptr;
};

TEST_F(ModeZoneTest, ARefusedZoneShowsItsCountdownFromTheFirstFrameAndTakesTheHeroAgainAfterThirtySeconds) {
  Walk({20, 0, 0});
  EXPECT_TRUE(zones->fightMode);
  EXPECT_TRUE(zones->agreePanel_1->activeSelf());
  EXPECT_FALSE(zones->CareerCanvas->activeSelf());
  EXPECT_FALSE(fight->GetComponent<BoxCollider>()->enabled());

  zones->onClickNo();
  EXPECT_FALSE(zones->agreePanel_1->activeSelf());
  EXPECT_TRUE(zones->CareerCanvas->activeSelf());
  StepFrames(1);
  // The lock lasts thirty seconds, and after a single frame slightly less than that is left, which
  // reads as 29 whole seconds.
  EXPECT_EQ(zones->timerText_1->text, "00:29");
  EXPECT_TRUE(zones->timerText_1->gameObject().activeSelf());
  Walk({0, 0, 0});
  Walk({20, 0, 0});
  EXPECT_FALSE(zones->agreePanel_1->activeSelf()) << "locked out";
  Walk({0, 0, 0});
  // Ten frames have already run since the refusal, one for the text and three for each of three
  // walks. They count towards the thirty seconds, so 29.7 s stays short of the end only while
  // those ten take less than 0.3 s.
  StepSeconds(29.7);
  EXPECT_TRUE(zones->timerActive);
  StepSeconds(0.3);
  EXPECT_FALSE(zones->timerActive);
  EXPECT_FALSE(zones->timerText_1->gameObject().activeSelf());
  EXPECT_FALSE(zones->fightMode);
  // The hero steps outside first so that the next move is a fresh entry into the zone.
  Walk({0, 0, 0});
  Walk({20, 0, 0});
  EXPECT_TRUE(zones->agreePanel_1->activeSelf());
}

TEST_F(ModeZoneTest, TheFightButtonStoresTheModeAndOnlyAnOpenLevelNumber) {
  struct Case {
    int unlocked, asked, expected;
  };
  // With levels open up to 3, asking for 2 stores 2; with 2 open, asking for 5 is refused. Level 1
  // is accepted even when the stored unlock value is 0.
  const Case cases[] = {{0, 1, 1}, {3, 2, 2}, {2, 5, 0}};  // a locked level keeps the old number
  for (const Case& c : cases) {
    Prefs::SetInt(keys::LevelUnlocked, c.unlocked);
    // Reset for each case, so that 0 afterwards means nothing was stored.
    BEU_Mission_Selection::levelSelected = 0;
    zones->BEULevels(c.asked);
    EXPECT_EQ(BEU_Mission_Selection::levelSelected.get(), c.expected) << c.asked;
    // The mode is written in all three cases, even when the level number is turned down.
    EXPECT_EQ(Prefs::GetInt(keys::CareerMode), 2);
    EXPECT_EQ(Prefs::GetInt(keys::ModeSelected), 2);
    EXPECT_EQ(LogContains("Beat'em Up Level"), c.expected != 0) << c.asked;
    // Without this the message from an accepted level would still be found in the refused case
    // that comes last.
    ClearLog();
  }
}

}  // namespace

namespace {

TEST_F(TankTest, TheTrafficCentresOnTheTankOrHelicopterWhileTheHeroIsInAndOnHisCameraAfter) {
  auto& traffic = MakeObject("AIContoller").AddComponent<AIContoller>();
  exits->playerCamera = Ref(&MakeObject("Main Camera"));
  exits->HelicopterStuff = Ref(&MakeObject("HelicopterStuff"));
  traffic.player = exits->playerCamera;
  GameObject& spawnerObject = MakeObject("TrafficSpawner", &tank->transform());
  auto& spawner = spawnerObject.AddComponent<CreateAI>();
  // Switched off beforehand, so that finding it enabled shows that entering the tank did it.
  spawner.set_enabled(false);
  PressFire3();
  EXPECT_EQ(traffic.player.get(), &spawnerObject) << "the spawner inside the tank";
  EXPECT_TRUE(spawner.enabled()) << "fills the streets around the tank";
  EXPECT_FALSE(exits->playerCamera->activeSelf());
  // Lets the half-second cooldown pass; otherwise the second press would leave the hero in the
  // tank.
  StepSeconds(0.6);
  PressFire3();
  EXPECT_EQ(traffic.player.get(), exits->playerCamera.get());
  EXPECT_FALSE(spawner.enabled());
  // Called directly after leaving the tank, with no wait, and still expected to move the traffic's
  // centre to the helicopter. Leaving it is given 0.6 s first.
  exits->EnterHelicopter();
  EXPECT_EQ(traffic.player.get(), exits->HelicopterStuff.get());
  StepSeconds(0.6);
  exits->HeliExit_();
  EXPECT_EQ(traffic.player.get(), exits->playerCamera.get());
  EXPECT_TRUE(exits->playerCamera->activeSelf());
}

TEST_F(TankTest, OnTheRampTheTankOffersTheWayBackAndLeavingTheHelicopterRemovesThePhonesOne) {
  GameObject& phoneObject = MakeObject("MobileManager");
  auto& phone = phoneObject.AddComponent<MobileManager>();
  phone.Helicopter = Ref(&MakeObject("PhoneHelicopter"));
  // This flag turns the two buttons round: the way back is offered and the ramp button is hidden,
  // the reverse of a ride begun off the ramp.
  phone.isOnRamp = true;
  PressFire3();
  EXPECT_FALSE(exits->GotoRampBtn->activeSelf());
  EXPECT_TRUE(exits->GoBacktoEnvBtn->activeSelf());

  exits->HelicopterStuff = Ref(&MakeObject("HelicopterStuff"));
  exits->HeliExit = Ref(&MakeObject("HeliExit"));
  exits->EnterHelicopter();
  EXPECT_TRUE(exits->ifPlayerinHelicopter);
  StepSeconds(0.6);
  exits->HeliExit_();
  EXPECT_FALSE(exits->ifPlayerinHelicopter);
  // The phone's own helicopter object is active until now, so this is a change made by leaving the
  // helicopter, separate from hiding HelicopterStuff.
  EXPECT_FALSE(phone.Helicopter->activeSelf());
  EXPECT_FALSE(exits->HelicopterStuff->activeSelf());
}

}  // namespace
