// The one drive-controls value: what the player's pedals, keys and stick make of it, and which
// of the player's and a vehicle's own controls each vehicle drives by.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/input.h"
#include "platform/kits/driving/player_drive_input.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Checks one DriveControls value along its whole path: clamping, filling from the pedals, keys or
// stick, and use by a car, a traffic car, a tank and a helicopter. The tests set the input state,
// step frames so that it is taken up, then read either the value made or the fields the vehicle
// took from it. Pedal state belongs to PlayerDriveInput itself and not to an instance, so the
// tests that press pedals finish with ReleasePedals.
class DrivingTest : public RuntimeTest {
 protected:
  DrivingTest() {
    InstallInput(rt());
    rt().SetFixedDeltaTime(1.0f / 50.0f);
  }
  InputService& input() { return Input::service(); }
  // The box is 1 thick and centred at -0.5, so its top lies at y = 0; the vehicles start just
  // above that.
  void Ground() {
    GameObject& g = MakeObject("Ground");
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {400, 1, 400};
  }
};

TEST(DriveControlsTest, ClampedKeepsEachChannelInRangeAndLetsGoOfWhatIsNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Steer, brake and climb go past their limits and must stop there: -3 becomes -1, 2 becomes 1
  // and 1.5 becomes 1. NaN compares false with everything, so it needs its own handling to end at
  // 0 and not at a limit.
  const DriveControls c = DriveControls{.steer = -3, .throttle = nan, .brake = 2, .handBrake = true,
                                        .boost = true, .climb = 1.5f}
                              .Clamped();
  EXPECT_EQ(c.steer, -1);
  EXPECT_EQ(c.throttle, 0);
  EXPECT_EQ(c.brake, 1);
  EXPECT_TRUE(c.handBrake);
  EXPECT_TRUE(c.boost);
  EXPECT_EQ(c.climb, 1);
}

TEST_F(DrivingTest, ThePedalStateAndTheKeysMakeTheControlsOfACar) {
  struct Case {
    const char* what;
    float fwd, back, steerAmount, vertical, horizontal;
    bool handBrake, jump, shift;
    DriveControls want;
  };
  // Channels a row leaves out of its wanted controls are expected at their defaults. Both pedals
  // at 1 must give 1, not a difference of 0, and steering of 0.7 + 1 = 1.7 must stop at 1.
  const Case cases[] = {
      {"let go", 0, 0, 0, 0, 0, false, false, false, {}},
      {"the forward pedal", 0.6f, 0, 0, 0, 0, false, false, false, {.throttle = 0.6f}},
      {"forward wins over the back pedal", 1, 1, 0, 0, 0, false, false, false, {.throttle = 1}},
      {"the back pedal", 0, 0.5f, 0, 0, 0, false, false, false, {.throttle = -0.5f}},
      {"S on the keys", 0, 0, 0, -1, 0, false, false, false, {.throttle = -1}},
      {"the keys and the buttons steer together, to full lock", 0, 0, 0.7f, 0, 1, false, false, false,
       {.steer = 1}},
      {"the hand brake button", 0, 0, 0, 0, 0, true, false, false, {.handBrake = true}},
      {"Space for the hand brake, with the boost", 0, 0, 0, 0, 0, false, true, true,
       {.handBrake = true, .boost = true}},
  };
  for (const Case& c : cases) {
    // Each row writes every input, so nothing held in the row before leaks into this one.
    PlayerDriveInput::accelFwd = c.fwd;
    PlayerDriveInput::accelBack = c.back;
    PlayerDriveInput::steerAmount = c.steerAmount;
    PlayerDriveInput::brake = c.handBrake;
    PlayerDriveInput::shift = c.shift;
    input().SetAxis("Vertical", c.vertical);
    input().SetAxis("Horizontal", c.horizontal);
    input().SetButton("Jump", c.jump);
    // The keys' axes ease in: a second of frames brings them to where they are held.
    StepSeconds(1, 0.02);
    const DriveControls got = PlayerDriveInput::Pedals();
    EXPECT_NEAR(got.throttle, c.want.throttle, 1e-4f) << c.what;
    EXPECT_NEAR(got.steer, c.want.steer, 1e-4f) << c.what;
    // The back pedal shows up as negative throttle, so the brake channel stays at 0 in every row.
    EXPECT_EQ(got.brake, 0) << c.what;
    EXPECT_EQ(got.handBrake, c.want.handBrake) << c.what;
    EXPECT_EQ(got.boost, c.want.boost) << c.what;
  }
  PlayerDriveInput::ReleasePedals();
  EXPECT_EQ(PlayerDriveInput::accelFwd.get(), 0);
  EXPECT_FALSE(PlayerDriveInput::brake.get());
}

TEST_F(DrivingTest, TheStickAndTwoButtonsMakeTheControlsOfATankOrAHelicopter) {
  const PlayerDriveInput::Stick stick{"Vertical", "Horizontal", "Up", "Down"};
  TouchInput::SetAxis("Vertical", 0.5f);
  TouchInput::SetAxis("Horizontal", -1);
  TouchInput::SetButtonDown("Up");
  StepFrames(1, 0.02);
  DriveControls c = PlayerDriveInput::FromStick(stick);
  EXPECT_FLOAT_EQ(c.throttle, 0.5f);
  EXPECT_FLOAT_EQ(c.steer, -1);
  EXPECT_FLOAT_EQ(c.climb, 1);
  // "Up" is still held from above.
  TouchInput::SetButtonDown("Down");  // both held: neither climbs
  StepFrames(1, 0.02);
  EXPECT_FLOAT_EQ(PlayerDriveInput::FromStick(stick).climb, 0);
  // A stick with no buttons never climbs; no names, no input.
  EXPECT_FLOAT_EQ(PlayerDriveInput::FromStick({}).climb, 0);
  EXPECT_FLOAT_EQ(PlayerDriveInput::FromStick({"", "", "", ""}).throttle, 0);
}

TEST_F(DrivingTest, ACarDrivesByThePlayersPedalsOnlyWhileHeIsInItThenByItsOwnControls) {
  Ground();
  GameObject& o = MakeObject("Car");
  o.transform().SetPosition({0, 0.05f, 0});
  VehicleControl& car = vehicle_setup::MakeCar(o, CarSpec{});
  // Lets the car settle on the ground before it is driven.
  StepSeconds(1, 0.02);
  // The opposite sign to the pedal below, so accel shows which source the car obeyed.
  car.controls = {.throttle = -1};  // what an AI asked before the player got in
  car.activeControl = true;
  PlayerDriveInput::accelFwd = 1.0f;
  StepSeconds(1, 0.02);
  EXPECT_FLOAT_EQ(car.accel, 1);
  EXPECT_GT(car.speed, 5);
  // Out of the car, the pedal still down: the car's own controls hold it again.
  car.activeControl = false;
  // The car's own throttle was -1, yet accel must come to 0: the old request has to be gone as
  // well as the pedal's hold.
  car.ReleaseInputs();
  StepSeconds(3, 0.02);
  EXPECT_FLOAT_EQ(car.accel, 0);
  EXPECT_LT(std::abs(car.speed), 0.5f);
  PlayerDriveInput::ReleasePedals();
}

TEST_F(DrivingTest, ATrafficCarDrivesByItsControls) {
  GameObject& o = MakeObject("Traffic");
  auto& car = o.AddComponent<TrafficVehicleController>();
  // This test makes no ground, and it calls Drive directly without stepping frames: 50 calls of
  // 0.02 make one second.
  car.followGround = false;
  car.controls = {.steer = 0.5f, .throttle = 1};
  for (int i = 0; i < 50; ++i) car.Drive(0.02f);
  EXPECT_NEAR(car.speed, car.maxAcceleration, 0.05f);  // a second at full throttle
  EXPECT_GT(o.transform().position().x, 0.1f) << "it steered right";
  // Assigning the whole value also drops the earlier steer and throttle. Braking must end at
  // exactly 0, without running on into reverse.
  car.controls = {.brake = 1};
  for (int i = 0; i < 50; ++i) car.Drive(0.02f);
  EXPECT_EQ(car.speed, 0);
}

TEST_F(DrivingTest, TheTankAndTheHelicopterTakeThePlayersStickOnlyWhileTheirCameraLooks) {
  Ground();
  GameObject& tankObject = MakeObject("Tank");
  tankObject.transform().SetPosition({0, 1, 0});
  tankObject.AddComponent<Rigidbody>().mass = 1000;
  tankObject.AddComponent<BoxCollider>().size = {3, 1, 5};
  auto& tank = tankObject.AddComponent<TankController>();
  GameObject& heliObject = MakeObject("Helicopter");
  heliObject.transform().SetPosition({20, 1, 0});
  heliObject.AddComponent<Rigidbody>().mass = 800;
  heliObject.AddComponent<BoxCollider>().size = {2, 2, 6};
  auto& heli = heliObject.AddComponent<HelicopterController>();
  auto& tankCamera = MakeObject("TankCamera").AddComponent<Camera>();
  auto& heliCamera = MakeObject("HeliCamera").AddComponent<Camera>();
  tank.driverCamera = Ref(&tankCamera);
  heli.pilotCamera = Ref(&heliCamera);
  TouchInput::SetAxis("Vertical", 1);
  TouchInput::SetAxis("Horizontal", 0.5f);
  // Both vehicles' own controls differ from the stick, so each expected value points to one
  // source: throttle 1 or -0.25 for the tank, climb 0 or 1 for the helicopter.
  tank.controls = {.throttle = -0.25f};
  heli.controls = {.climb = 1};
  StepFrames(2, 0.02);
  EXPECT_FLOAT_EQ(tank.throttle, 1);
  EXPECT_FLOAT_EQ(tank.steer, 0.5f);
  // The helicopter takes throttle as tilt and steer as turn.
  EXPECT_FLOAT_EQ(heli.tilt, 1);
  EXPECT_FLOAT_EQ(heli.turn, 0.5f);
  EXPECT_FLOAT_EQ(heli.climb, 0);
  // The stick stays where it was; only the cameras change, so the switch back to the vehicles' own
  // controls comes from them alone.
  tankCamera.set_enabled(false);
  heliCamera.set_enabled(false);
  StepFrames(2, 0.02);
  EXPECT_FLOAT_EQ(tank.throttle, -0.25f);
  EXPECT_FLOAT_EQ(tank.steer, 0);
  EXPECT_FLOAT_EQ(heli.tilt, 0);
  EXPECT_FLOAT_EQ(heli.climb, 1);
}

}  // namespace
