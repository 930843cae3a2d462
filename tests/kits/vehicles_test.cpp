// The car kit: driving, braking, reverse, the hand brake on a slope, freezing, steering, brake
// lights, the player's pedals and the follow camera.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Drives cars and a bike over a flat or tilted slab and checks speed, gear, position, lights and
// camera pose, mostly against ranges rather than exact values. The constructor sets physics to the
// same 0.02 s step that the tests pass for their frames. A test lays the ground, builds the car on
// it, usually lets it settle, then writes the car's controls directly; only the pedal test goes
// through GameControl. Speeds are in km/h and distances in metres, and an unturned car faces +z.
class VehicleTest : public RuntimeTest {
 protected:
  VehicleTest() {
    InstallInput(rt());
    rt().SetFixedDeltaTime(1.0f / 50.0f);
  }
  // The slab is 1 m thick and centred at -0.5, so its flat top lies at y = 0. It tilts about that
  // centre, which at 10 degrees lifts the top at the origin by less than 1 cm, so cars can be
  // placed at much the same height either way. Its 2000 m length leaves 1000 m ahead for the long
  // full-throttle runs.
  void Ground(float slopeDegrees = 0) {
    GameObject& g = MakeObject("Ground");
    g.transform().SetRotation(Quaternion::Euler(-slopeDegrees, 0, 0));  // rises toward +z
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {400, 1, 2000};
  }
  // The light is made a child before MakeCar runs and is never handed over here; the brake light
  // test relies on finding it in the car's list as soon as this returns.
  VehicleControl& Car(Vector3 at = {0, 0.05f, 0}, CarSpec spec = {}) {
    GameObject& o = MakeObject("Car");
    o.transform().SetPosition(at);
    GameObject& light = MakeObject("BrakeLightLeft", &o.transform());
    light.AddComponent<Renderer>().SetSharedMaterial(std::make_shared<Material>("BrakeLight"));
    return vehicle_setup::MakeCar(o, spec);
  }
  // Plays until the car has come to rest on its springs.
  void Settle() { StepSeconds(1.0, 0.02); }
  // Straight-line distance between the two points, not the length of the path driven.
  float Travelled(VehicleControl& car, Vector3 from) {
    return Vector3::Distance(car.transform().position(), from);
  }
};

TEST_F(VehicleTest, FullThrottleReachesAPlausibleTopSpeedThroughTheGearsAndBrakesToAStop) {
  Ground();
  VehicleControl& car = Car();
  Settle();
  EXPECT_EQ(car.groundedWheels, 4);
  // Assigning a whole new value puts the controls that are not named back to their defaults, so a
  // later line that sets only the brake also lets go of the throttle.
  car.controls = {.throttle = 1};
  StepSeconds(6, 0.02);
  float sixSeconds = car.speed;
  StepSeconds(12, 0.02);
  EXPECT_GT(sixSeconds, 60);  // km/h: a family car's pull
  EXPECT_GT(car.speed, 125);
  EXPECT_LT(car.speed, 200);
  EXPECT_GE(car.currentGear, 2);
  EXPECT_LT(std::abs(car.transform().position().x), 8.0f) << "it keeps its lane over 500 m";

  // Full brakes from 100 km/h.
  car.controls = {.brake = 0.3f};
  // Gentle braking brings the car down to 100 km/h, so the stop is measured from a known speed.
  // The cap of 2000 frames, 40 s, ends the loop even if the car never slows that far.
  for (int i = 0; i < 2000 && car.speed > 100; ++i) StepFrames(1, 0.02);
  Vector3 from = car.transform().position();
  car.controls = {.brake = 1};
  StepSeconds(8, 0.02);
  EXPECT_LT(std::abs(car.speed), 0.5f);
  float distance = Travelled(car, from);
  // 100 km/h is 27.8 m/s, so by v * v / (2 * d) stopping within 25 to 60 m means an average
  // deceleration between about 15 and 6.4 m/s2.
  EXPECT_GT(distance, 25);
  EXPECT_LT(distance, 60);
  EXPECT_GT(car.brakeInput, 0);
}

TEST_F(VehicleTest, TheBackPedalBrakesARollingCarThenReversesSlowly) {
  Ground();
  VehicleControl& car = Car();
  Settle();
  car.controls = {.throttle = 1};
  StepSeconds(2, 0.02);
  ASSERT_GT(car.speed, 10);
  car.controls = {.throttle = -1};
  // Five frames are only 0.1 s, so the car is still rolling forward from its 2 s pull when the
  // brake is checked.
  StepFrames(5, 0.02);
  EXPECT_GT(car.brakeInput, 0) << "the back pedal brakes while it rolls forward";
  StepSeconds(12, 0.02);
  EXPECT_EQ(car.currentGear, -1);
  EXPECT_LT(car.speed, -15);
  // Speed is negative in reverse; the limit is a positive number, with 3 km/h allowed beyond it.
  EXPECT_GT(car.speed, -car.limitBackwardSpeed - 3);
  // Ending behind the start shows that it reversed farther than the first pull took it forward.
  EXPECT_LT(car.transform().position().z, 0);
}

TEST_F(VehicleTest, TheHandBrakeHoldsTheCarOnASlopeThatRollsItAwayOtherwise) {
  for (bool handBrake : {true, false}) {
    RestartRuntime();
    // The fixture's constructor runs once per test, not once per pass, so the restarted runtime
    // needs its input installed again.
    InstallInput(rt());
    Ground(10);
    VehicleControl& car = Car({0, 0.3f, 0});
    // Pitched like the slope, so that the wheels come down on it together.
    car.transform().SetRotation(Quaternion::Euler(-10, 0, 0));
    car.controls = {.handBrake = handBrake};
    // The drop from 0.3 m and the settling are over before the start point is taken, so they do
    // not count as rolling away.
    StepSeconds(0.5, 0.02);
    Vector3 from = car.transform().position();
    StepSeconds(6, 0.02);
    if (handBrake) EXPECT_LT(Travelled(car, from), 0.15f);
    else EXPECT_GT(Travelled(car, from), 2.0f);
  }
}

TEST_F(VehicleTest, AFrozenCarDoesNotMove) {
  Ground();
  VehicleControl& car = Car();
  Settle();
  // Only the rigidbody is touched; the car has to notice from it that it is frozen and ignore the
  // full throttle and steering below.
  car.body()->isKinematic = true;
  Vector3 from = car.transform().position();
  car.controls = {.steer = 1, .throttle = 1};
  StepSeconds(3, 0.02);
  EXPECT_TRUE(car.frozen());
  EXPECT_LT(Travelled(car, from), 1e-3f);
}

TEST_F(VehicleTest, SteeringTurnsTheCarAndItsLockNarrowsWithSpeed) {
  Ground();
  VehicleControl& car = Car();
  Settle();
  car.controls = {.steer = 1, .throttle = 0.5f};
  StepSeconds(1.5, 0.02);
  // Read early, while the car is still slow, as the measure for the lock at speed further down.
  float slowLock = car.steerAngle;
  EXPECT_NEAR(slowLock, car.maxSteerAngle, 8);
  StepSeconds(2, 0.02);
  EXPECT_GT(car.transform().position().x, 1) << "steering right turns toward +x";
  EXPECT_GT(car.transform().eulerAngles().y, 30);

  // Straight and fast, then full right: far less lock.
  car.PlaceAt({0, 0.05f, 0}, {});
  car.controls = {.throttle = 1};
  StepSeconds(12, 0.02);
  ASSERT_GT(car.speed, 100);
  car.controls = {.steer = 1, .throttle = 1};
  StepSeconds(1, 0.02);
  // Compared with the lock measured earlier rather than a fixed angle; the check after it makes
  // sure that some right lock is left.
  EXPECT_LT(car.steerAngle, slowLock * 0.5f);
  EXPECT_GT(car.steerAngle, 0);
}

TEST_F(VehicleTest, BrakeLightsGlowWhileBraking) {
  Ground();
  VehicleControl& car = Car();
  ASSERT_EQ(car.brakeLights.size(), 1u);
  Renderer& light = *car.brakeLights[0];
  car.controls = {.throttle = 1};
  StepSeconds(1, 0.02);
  // Checked dark under throttle first, so the glow below can only come from braking.
  EXPECT_FALSE(light.material().IsKeywordEnabled("_EMISSION"));
  car.controls = {.brake = 1};
  StepFrames(3, 0.02);
  EXPECT_TRUE(light.material().IsKeywordEnabled("_EMISSION"));
}

TEST_F(VehicleTest, ThePlayersPedalsDriveOnlyTheCarThePlayerIsIn) {
  Ground();
  // The pedals are reached through a static manager, so this component has to exist before any of
  // them is called.
  MakeObject("Controls").AddComponent<GameControl>();
  VehicleControl& mine = Car({0, 0.05f, 0});
  VehicleControl& parked = Car({6, 0.05f, 0});
  mine.activeControl = true;
  Settle();
  GameControl::manager->VehicleAccelForward(1);
  GameControl::manager->VehicleSteer(5);  // out of range: full lock
  EXPECT_FLOAT_EQ(GameControl::steerAmount.get(), 1.0f);
  // Full lock held to the right would turn the car toward +x, where the parked one stands 6 m
  // away.
  GameControl::manager->VehicleSteer(0);
  StepSeconds(2, 0.02);
  EXPECT_GT(mine.speed, 10);
  EXPECT_LT(std::abs(parked.speed), 0.5f);
  GameControl::manager->VehicleAccelForward(0);
  GameControl::manager->VehicleHandBrake(true);
  StepFrames(2, 0.02);
  EXPECT_TRUE(mine.brake);
  EXPECT_GT(mine.brakeInput, 0);
}

TEST_F(VehicleTest, TheFollowCameraTrailsTheCarItIsPointedAt) {
  Ground();
  VehicleControl& car = Car();
  auto& cam = MakeObject("Main Camera").AddComponent<VehicleCamera>();
  cam.Follow(car);
  // A single frame is enough: the camera is expected in its place right after Follow, not after
  // easing in from where it was made.
  StepFrames(1, 0.02);
  Vector3 behind = car.transform().position() - car.transform().forward() * cam.distance;
  EXPECT_LT(Vector3::Distance(cam.transform().position(), behind + Vector3::up() * cam.height), 0.2f);
  car.controls = {.throttle = 1};
  StepSeconds(4, 0.02);
  float gap = Vector3::Distance(cam.transform().position(), car.transform().position());
  // The gap includes the camera's height as well as its distance behind, and the range lets it lag
  // while the car pulls away.
  EXPECT_GT(gap, cam.distance * 0.8f);
  EXPECT_LT(gap, cam.distance * 2.5f);
  EXPECT_GT(Vector3::Dot(cam.transform().forward(), car.transform().forward()), 0.8f);
}

TEST_F(VehicleTest, TheFollowCameraComesInFrontOfAWallBehindTheCar) {
  Ground();
  VehicleControl& car = Car();
  const Vector3 back = car.transform().position() - car.transform().forward() * 4;
  GameObject& wall = MakeObject("Wall");
  wall.transform().SetPosition(back + Vector3{0, 2, 0});
  wall.AddComponent<BoxCollider>().size = {12, 4, 0.5f};
  auto& cam = MakeObject("Main Camera").AddComponent<VehicleCamera>();
  cam.Follow(car);
  // Checked on each of the 30 frames, so a camera that starts beyond the wall and only later comes
  // in fails too.
  for (int frame = 0; frame < 30; ++frame) {
    StepFrames(1, 0.02);
    // Nearer the car than the wall's face, and looking at the car.
    const float behind = Vector3::Dot(car.transform().position() - cam.transform().position(), car.transform().forward());
    ASSERT_GT(behind, 0.5f) << frame;
    // The wall's centre is 4 m back and it is 0.5 m thick, so its near face is at 3.75 m; the
    // camera must stay at least 0.1 m in front of that, within 3.65 m.
    ASSERT_LT(behind, 4 - 0.25f - 0.1f) << "inside or beyond the wall, frame " << frame;
    ASSERT_GT(Vector3::Dot(cam.transform().forward(), car.transform().forward()), 0.5f);
  }
}

TEST_F(VehicleTest, ViewStepsToAViewStraightDownOnTheCarAndBack) {
  Ground();
  VehicleControl& car = Car();
  // With the nose along +x, a picture fixed to the world's +z fails the check on the camera's up
  // direction.
  car.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto& cam = MakeObject("Main Camera").AddComponent<VehicleCamera>();
  cam.topDownHeight = 15;
  cam.Follow(car);
  StepFrames(1, 0.02);
  cam.SwitchView();
  EXPECT_TRUE(cam.topDown());
  StepSeconds(2, 0.02);
  const Vector3 above = car.transform().position() + Vector3::up() * 15;
  EXPECT_LT(Vector3::Distance(cam.transform().position(), above), 0.2f);
  EXPECT_LT(cam.transform().forward().y, -0.99f);
  EXPECT_GT(Vector3::Dot(cam.transform().up(), car.transform().forward()), 0.95f) << "the car's nose up the picture";
  cam.SwitchView();
  EXPECT_EQ(cam.switchIndex, 0);
}

TEST_F(VehicleTest, TheViewFromAboveKeepsTheCarAndItsSpotInThePicture) {
  Ground();
  VehicleControl& car = Car();
  car.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject& spot = MakeObject("Bay");
  auto& cam = MakeObject("Main Camera").AddComponent<VehicleCamera>();
  const float fov = cam.gameObject().AddComponent<Camera>().fieldOfView;
  cam.topDownHeight = 15;
  cam.frameSpot = Ref(&spot);
  cam.Follow(car);
  cam.SwitchView();
  const float aspect = Screen::height() > 0 ? float(Screen::width()) / Screen::height() : 16.0f / 9.0f;
  // Projects the point onto the camera's axes and compares it with half the picture's size at that
  // depth. With a 60 degree field of view, 15 m down, that is tan(30) * 15, about 8.7 m up or
  // down, and at 16:9 about 15.4 m to either side. Points behind the eye are rejected by the depth
  // test.
  auto inPicture = [&](Vector3 p) {
    const Transform& eye = cam.transform();
    const Vector3 d = p - eye.position();
    const float depth = Vector3::Dot(d, eye.forward());
    const float t = std::tan(fov * 0.5f * Mathf::Deg2Rad) * depth;
    return depth > 0 && std::abs(Vector3::Dot(d, eye.up())) < t && std::abs(Vector3::Dot(d, eye.right())) < t * aspect;
  };
  // Near, far ahead, far to the side, behind: the spot and the car both show, and a spot close
  // by leaves the usual height.
  for (Vector3 at : {Vector3{3, 0, 2}, Vector3{40, 0, 0}, Vector3{0, 0, 30}, Vector3{-25, 0, -10}}) {
    // At 60 degrees and 16:9, 15 m up shows a strip about 31 m wide, so a spot 40 m from the car
    // fits only if the camera climbs.
    spot.transform().SetPosition(car.transform().position() + at);
    StepSeconds(3, 0.02);
    EXPECT_TRUE(inPicture(car.transform().position())) << at.x << "," << at.z;
    EXPECT_TRUE(inPicture(spot.transform().position())) << at.x << "," << at.z;
    EXPECT_GE(cam.transform().position().y - car.transform().position().y, 15 - 0.2f);
  }
  // After the far spots the camera must come back down, not stay at the height they needed.
  spot.transform().SetPosition(car.transform().position() + Vector3{1, 0, 1});
  StepSeconds(3, 0.02);
  EXPECT_LT(cam.transform().position().y - car.transform().position().y, 15 + 0.5f);
  // It holds still like a map while the car turns under it.
  const Vector3 up = cam.transform().up();
  // Unlike the plain view from above, where the car's nose points up the picture, the view that
  // frames a spot must not turn with the car.
  car.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  StepSeconds(2, 0.02);
  EXPECT_GT(Vector3::Dot(cam.transform().up(), up), 0.99f);
}

TEST_F(VehicleTest, ABikeRidesUprightAndStops) {
  Ground();
  GameObject& o = MakeObject("Bike");
  o.transform().SetPosition({0, 0.05f, 0});
  CarSpec spec;
  spec.mass = 220;
  spec.size = {0.5f, 0.9f, 2.0f};
  spec.wheelBase = 1.4f;
  spec.wheelRadius = 0.32f;
  spec.power = 90;
  spec.brakePower = 2600;
  spec.centerOfMassHeight = 0.5f;
  VehicleControl& bike = vehicle_setup::MakeBike(o, spec);
  Settle();
  bike.controls = {.throttle = 1};
  StepSeconds(5, 0.02);
  EXPECT_GT(bike.speed, 40);
  // An up.y above 0.9 allows a lean of up to about 26 degrees. It is checked at speed and again
  // once stopped, when a bike has no forward motion to help it balance.
  EXPECT_GT(bike.transform().up().y, 0.9f) << "upright";
  bike.controls = {.brake = 1};
  StepSeconds(6, 0.02);
  EXPECT_LT(std::abs(bike.speed), 1);
  EXPECT_GT(bike.transform().up().y, 0.9f);
}

}  // namespace
