// How the game's vehicles handle on level ground: every car (the city's car and bike and the
// ten cars of the parking garage) slows by itself and under the brake within a few lengths;
// the tank and the helicopter, as the city builds them, are quick enough to cross it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "scenes/parking_content.h"
#include "scenes/vehicle_rigs.h"
#include "tests/world/world_fixture.h"

namespace {

struct Ride {
  std::string name;
  CarSpec spec;
  bool bike = false;
};

std::vector<Ride> EveryRide() {
  std::vector<Ride> rides{{"city car", scenes::CityCarSpec()}, {"city bike", scenes::CityBikeSpec(), true}};
  for (const GarageCar& car : ParkingContent::Get().garage) rides.push_back({car.name, car.spec});
  return rides;
}

class VehicleHandlingTest : public WorldTest {
 protected:
  // A long flat road on a runtime of its own.
  void Road() {
    RestartRuntime();
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(rt());
    rt().SetFixedDeltaTime(1.0f / 50.0f);
    GameObject& ground = MakeObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 600};
  }
  VehicleControl& Build(const Ride& ride) {
    Road();
    GameObject& o = MakeObject(ride.name);
    o.transform().SetPosition({0, 0.05f, 0});
    VehicleControl& v = ride.bike ? vehicle_setup::MakeBike(o, ride.spec) : vehicle_setup::MakeCar(o, ride.spec);
    StepSeconds(1, 0.02);
    return v;
  }
  // Full throttle up to `kmh`, then `brake` (0: let go of every pedal): the metres it runs on.
  float RunOut(VehicleControl& v, float kmh, float brake) {
    v.controls = {.throttle = 1};
    for (int i = 0; i < 1000 && v.speed < kmh; ++i) StepFrames(1, 0.02);
    EXPECT_GE(v.speed, kmh);
    const Vector3 from = v.transform().position();
    v.controls = {.brake = brake};
    for (int i = 0; i < 1500 && v.speed > 0.2f; ++i) StepFrames(1, 0.02);
    EXPECT_LE(v.speed, 0.2f) << "still rolling after 30 s";
    return Vector3::Distance(v.transform().position(), from);
  }
};

TEST_F(VehicleHandlingTest, LetOffAt20KmhEveryCarCoastsToAStopWithin8To15Metres) {
  for (const Ride& ride : EveryRide()) {
    SCOPED_TRACE(ride.name);
    VehicleControl& v = Build(ride);
    const float coast = RunOut(v, 20, 0);
    EXPECT_GE(coast, 8);
    EXPECT_LE(coast, 15);
  }
}

TEST_F(VehicleHandlingTest, TheBrakeStopsEveryCarFrom30KmhWithin6Metres) {
  for (const Ride& ride : EveryRide()) {
    SCOPED_TRACE(ride.name);
    VehicleControl& v = Build(ride);
    EXPECT_LE(RunOut(v, 30, 1), 6);
    EXPECT_GT(v.transform().up().y, 0.9f) << "upright";
  }
}

TEST_F(VehicleHandlingTest, TheTankDrivesAtLeast8MetresASecondOnTheRoad) {
  Road();
  scenes::TankRig tank = scenes::BuildTank(rt(), {0, 0, 0}, {});
  tank.camera->set_enabled(true);  // the driver is in
  StepSeconds(1, 0.02);
  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(3, 0.02);
  const Vector3 from = tank.tank->transform().position();
  StepSeconds(2, 0.02);
  EXPECT_GE(tank.tracks->speed, 8);
  EXPECT_GE(Vector3::Distance(tank.tank->transform().position(), from), 16);
}

TEST_F(VehicleHandlingTest, TheHelicopterFliesAtLeast20MetresASecond) {
  Road();
  scenes::HelicopterRig heli = scenes::BuildHelicopter(rt(), {0, 0, 0}, {});
  heli.camera->set_enabled(true);  // the pilot is in
  TouchInput::SetButtonDown("Jump");
  StepSeconds(3, 0.02);
  TouchInput::SetButtonUp("Jump");
  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(4, 0.02);
  const Vector3 from = heli.helicopter->transform().position();
  StepSeconds(2, 0.02);
  Vector3 v = heli.body->velocity();
  v.y = 0;
  EXPECT_GE(v.magnitude(), 20);
  EXPECT_GE(Vector3::Distance(heli.helicopter->transform().position(), from), 40);
  // Let go, it slows to a hover where it is.
  TouchInput::SetAxis("Vertical", 0);
  StepSeconds(5, 0.02);
  EXPECT_LT(heli.body->velocity().magnitude(), 1.5f);
  EXPECT_FALSE(heli.pilot->IsOnGround);
}

}  // namespace
