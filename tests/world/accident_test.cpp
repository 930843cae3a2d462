// The street accident of a cut scene: a car riding its route meets the camera marker, the
// pedestrian and the van's stop, and the cut scene's camera cuts between its views.
#include <gtest/gtest.h>

#include "career/cut_scenes.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/level/level_data.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "scenes/career_city_traffic.h"
#include "shell/profile_keys.h"
#include "tests/world/world_fixture.h"
#include "world/accident.h"

namespace {

// Stages small worlds in which a kinematic car is carried along a two-point route into trigger
// markers and a walker, then checks speeds, bodies and cameras. The constructor builds the shared
// ground, follow camera and career cut scene; the driving tests add their own cars, walker and
// markers and step time. Results are read from the follow camera's target, the movers' speeds and
// the walker's parts. Distances and waits are matched to a car at 10 m/s, so changing one means
// working out the others again. The last test instead feeds level text to the parser.
class AccidentTest : public WorldTest {
 protected:
  AccidentTest() {
    GameObject& ground = MakeObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height at which
    // routes and walkers are placed.
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    GameObject& eye = MakeObject("Main Camera");
    eye.AddComponent<Camera>();
    eye.AddComponent<PlayerOrbitCamera>();
    follow_ = &eye.AddComponent<FollowTargetCamera>();
    views_[0] = &MakeObject("View0");
    views_[1] = &MakeObject("View1");
    GameObject& cut = MakeObject("CutScene");
    cut_ = &cut.AddComponent<CareerGM_Cut_Scene>();
    cut_->mainCamera = Ref(&eye);
    // The scene starts on View1 while the first switch target is View0, so a cut to the first view
    // shows up as a change of target.
    cut_->target = Ref(views_[1]);
    cut_->switchTargets = {Ref(views_[0]), Ref(views_[1])};
  }
  // A route along +z at x = 0 from z0 to z1.
  WaypointPath& Route(float z0, float z1) {
    GameObject& path = MakeObject("Route");
    MakeObject("Point0", &path.transform()).transform().SetPosition({0, 0, z0});
    MakeObject("Point1", &path.transform()).transform().SetPosition({0, 0, z1});
    return path.AddComponent<WaypointPath>();
  }
  GameObject& Car(const std::string& name, float z0, float z1) {
    GameObject& car = MakeObject(name);
    auto& box = car.AddComponent<BoxCollider>();
    // With a height of 1.5 centred at 0.75 the box stands on the car's origin. Its length of 4.4
    // puts the front 2.2 ahead of the position, which decides when a marker is touched.
    box.center = {0, 0.75f, 0};
    box.size = {1.8f, 1.5f, 4.4f};
    // Kinematic, so the mover alone decides where the car is; gravity and contacts do not push it
    // off the route.
    car.AddComponent<Rigidbody>().isKinematic = true;
    auto& mover = car.AddComponent<WaypointMover>();
    mover.pathContainer = Ref(&Route(z0, z1));
    mover.speed = 10;
    return car;
  }
  // Standing at `at` on a little walk of its own, its two parts still kinematic and unfelt.
  GameObject& Walker(Vector3 at) {
    GameObject& p = MakeObject("Walker");
    p.tag = "Pedestrians";
    p.transform().SetPosition(at);
    auto& trigger = p.AddComponent<CapsuleCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 0.9f, 0};
    GameObject& walk = MakeObject("Walk");
    MakeObject("Point0", &walk.transform()).transform().SetPosition(at);
    MakeObject("Point1", &walk.transform()).transform().SetPosition(at + Vector3{20, 0, 0});
    auto& mover = p.AddComponent<WaypointMover>();
    mover.pathContainer = Ref(&walk.AddComponent<WaypointPath>());
    // Slow enough to stay in place, about 3.5 cm in 3.5 s, yet not zero, so that a test can tell
    // when the accident sets the speed to 0.
    mover.speed = 0.01f;
    for (const char* name : {"Legs", "Torso"}) {
      GameObject& part = MakeObject(name, &p.transform());
      // The boxes are 0.8 high, so the legs reach from 0.05 to 0.85 and the torso from 0.8 to 1.6
      // above the walker's origin. The fall is later measured from the torso's 1.2.
      part.transform().SetLocalPosition({0, name[0] == 'L' ? 0.45f : 1.2f, 0});
      part.AddComponent<Rigidbody>().isKinematic = true;
      auto& box = part.AddComponent<BoxCollider>();
      box.size = {0.4f, 0.8f, 0.3f};
      // Body kinematic and box off is the state before the accident; the tests look for both to be
      // reversed once the walker is hit.
      box.set_enabled(false);
    }
    return p;
  }
  GameObject& Marker(const std::string& tag, float z) {
    GameObject& m = MakeObject(tag + "Marker");
    m.tag = tag;
    // Centred on the route, the trigger covers x from -2 to 2 and z half a metre either side of
    // `z`, so a car 1.8 wide cannot pass beside it.
    m.transform().SetPosition({0, 1, z});
    auto& box = m.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 3, 1};
    return m;
  }
  GameObject* Following() const { return follow_->target.get(); }

  FollowTargetCamera* follow_ = nullptr;
  GameObject* views_[2] = {};
  CareerGM_Cut_Scene* cut_ = nullptr;
};

TEST_F(AccidentTest, ACarCutsToTheFirstViewThenKnocksThePedestrianDownAndBothStop) {
  Prefs::SetInt(keys::CareerMode, 1);
  GameObject& car = Car("Car", -30, 30);
  GameObject& walker = Walker({0, 0, 0});
  car.AddComponent<Accident>().otherObject = Ref(&walker);
  GameObject& cam = Marker("SwitchCam", -22);
  StepFrames(2);
  EXPECT_EQ(Following(), views_[1]);

  // The front touches the marker's near face at z = -22.5 when the car is at -24.7, after about
  // 0.53 s. At 1 s the car is near -20, with its front still almost 18 m from the walker.
  StepSeconds(1.0);  // past the marker, short of the pedestrian
  EXPECT_FALSE(cam.activeSelf());
  EXPECT_EQ(Following(), views_[0]);
  EXPECT_GT(car.GetComponent<WaypointMover>()->speed, 0);

  // The first cut already left the camera on View0, so it is moved back to View1; otherwise the
  // cut made at the knock could not be told from the earlier one.
  follow_->SetTarget(&views_[1]->transform());
  StepSeconds(2.5);
  EXPECT_EQ(Following(), views_[0]);
  EXPECT_EQ(car.GetComponent<WaypointMover>()->speed, 0);
  EXPECT_EQ(walker.GetComponent<WaypointMover>()->speed, 0);
  const float stoppedAt = car.transform().position().z;
  EXPECT_LT(stoppedAt, 0);  // it stopped on meeting them, not at its route's end
  for (Rigidbody* body : walker.GetComponentsInChildren<Rigidbody>(true)) EXPECT_FALSE(body->isKinematic);
  for (Collider* c : walker.GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(c->enabled());

  StepSeconds(2);
  EXPECT_LT(walker.transform().Find("Torso")->position().y, 0.7f);  // fallen
  // Compared with the position noted two seconds earlier, which shows that the car stays where it
  // stopped while the body falls.
  EXPECT_FLOAT_EQ(car.transform().position().z, stoppedAt);
}

TEST_F(AccidentTest, AtTheVansStopThePassengerStepsOutAndTheVanIsGone) {
  Prefs::SetInt(keys::CareerMode, 1);
  GameObject& walker = Walker({5, 0, 10});
  // The passenger starts switched off, so being active at the end can only come from the van's
  // arrival.
  walker.SetActive(false);
  GameObject& van = Car("Van", -20, 10);
  van.AddComponent<Accident>().otherObject = Ref(&walker);
  GameObject& stop = Marker("VAN", 0);
  cut_->target = Ref(&van);  // the camera rides with the van
  StepFrames(2);
  EXPECT_EQ(Following(), &van);
  // The front meets the stop's near face at z = -0.5 with the van at -2.7, about 1.73 s into the
  // ride. An unhindered van would be at about z = 0 after these two seconds, hence the check below
  // that it is still short of 0.
  StepSeconds(2);
  EXPECT_EQ(Following(), views_[1]);
  EXPECT_FALSE(stop.activeSelf());
  EXPECT_TRUE(walker.activeSelf());
  EXPECT_FALSE(van.activeSelf());
  EXPECT_LT(van.transform().position().z, 0);
}

TEST_F(AccidentTest, OutsideTheCareerTheCareersCutSceneKeepsItsCameraButThePedestrianStillFalls) {
  Prefs::SetInt(keys::CareerMode, 0);
  GameObject& car = Car("Car", -10, 30);
  GameObject& walker = Walker({0, 0, 0});
  car.AddComponent<Accident>().otherObject = Ref(&walker);
  // Ten metres separate the car's start from the walker, so 1.5 s at 10 m/s is enough to reach
  // him, while the route runs on to z = 30.
  StepSeconds(1.5);
  EXPECT_EQ(Following(), views_[1]);
  EXPECT_EQ(car.GetComponent<WaypointMover>()->speed, 0);
  for (Rigidbody* body : walker.GetComponentsInChildren<Rigidbody>(true)) EXPECT_FALSE(body->isKinematic);
}

TEST_F(AccidentTest, InTheMissionSceneItCutsTheMissionScenesCamera) {
  Prefs::SetInt(keys::CareerMode, 0);
  GameObject& eye = MakeObject("Mission Camera");
  auto& follow = eye.AddComponent<FollowTargetCamera>();
  auto& mission = MakeObject("MissionCutScene").AddComponent<CutScene1>();
  mission.mainCamera = Ref(&eye);
  // The mission scene shares the two views but drives its own camera, so the two follow targets
  // show which scene was told to cut.
  mission.switchTargets = {Ref(views_[0]), Ref(views_[1])};
  GameObject& car = Car("Car", -30, 30);
  car.AddComponent<Accident>().otherObject = Ref(&Walker({0, 0, 0}));
  Marker("SwitchCam", -22);
  StepSeconds(1.0);
  EXPECT_EQ(follow.target.get(), views_[0]);
  EXPECT_EQ(Following(), views_[1]);  // the career's camera is left alone
}

// A designer's mistake in the level's traffic section is reported by its path.
TEST_F(AccidentTest, ABadTrafficSectionIsReportedByItsPath) {
  const std::string route = R"({"route": [[0, 0, 0], [0, 0, 10]], "speed": 5})";
  // Each argument is spliced in as raw JSON, so a case can spoil one value while the rest of the
  // accident stays valid.
  auto accident = [&](const std::string& level, const std::string& van, const std::string& car) {
    return R"({"accident": {"level": )" + level + R"(, "van": )" + van + R"(, "car": )" + car +
           R"(, "pedestrian": )" + route + R"(, "switchCam": [0, 1, 5], "view": {"position": [0, 0, 0], "yaw": 10}}})";
  };
  struct Case {
    std::string traffic;
    const char* path;  // nullptr: fine
  } cases[] = {
      {accident("1", route, route), nullptr},
      {accident("9", route, route), "traffic.accident.level"},
      {accident("1", R"({"route": [[0, 0, 0]]})", route), "traffic.accident.van.route"},
      {accident("1", route, R"({"route": [[0, 0, 0], [1, 0, 0]], "speed": -2})"), "traffic.accident.car.speed"},
      {R"({"brakeZones": [{"zone": "Slow", "targetSpeed": "fast"}]})", "traffic.brakeZones[0].targetSpeed"},
      // Held to the range the receiving component's field declares.
      {R"({"brakeZones": [{"zone": "Slow", "targetSpeed": 500}]})",
       "traffic.brakeZones[0].targetSpeed: expected a number from 1 to 200 km/h (AIBrakeZone.targetSpeed "
       "of \"Slow\"), got the number 500"},
      {accident("1", R"({"route": [[0, 0, 0], [1, 0, 0]], "speed": 900})", route),
       "traffic.accident.van.speed: expected a number from 0.1 to 100 m/s (WaypointMover.speed of "
       "\"AccidentVan\")"},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"ground": {"size": [10, 10]}, "traffic": )" + c.traffic + "}";
    const LevelData level = ParseLevelText(text, "city.json", {scenes::TrafficSection()});
    if (!c.path) {
      EXPECT_TRUE(level.ok) << level.error;
      continue;
    }
    EXPECT_FALSE(level.ok) << c.traffic;
    // A substring search, so a case may give just the path or, for the range errors, the whole
    // message with limits, component field and offending number.
    EXPECT_NE(level.error.find(c.path), std::string::npos) << level.error;
  }
}

}  // namespace
