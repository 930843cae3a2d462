// The living city: AIContoller's limits, CreateAI making cars on road nodes out of view and
// people on the nav mesh, DespawnWhenFar taking them away with the counts kept, enemy cars,
// brake lights, money on the road and the waypoint pieces.
#include <gtest/gtest.h>

#include "career/custam_attacks.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/kits/waypoints/waypoint_walker.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphic.h"
#include "scenes/traffic_population.h"
#include "shell/profile_keys.h"
#include "tests/world/world_fixture.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "world/ai_contoller.h"
#include "world/brake_light_emission.h"
#include "world/create_ai.h"
#include "world/despawn_when_far.h"
#include "world/player_traffic_car.h"
#include "world/traffic_money.h"
#include "world/wps_waypoints.h"

namespace {

// Shared stage for these tests: a ground slab, a tagged main camera that the tests never move, and
// helpers that build the controller, the spawner, road nodes and a nav mesh. Tests that need both
// call City() before Rig(), then either step frames and let the spawner work or call its methods
// directly to check one attempt at a time.
class PopulationTest : public WorldTest {
 protected:
  PopulationTest() {
    // Ground under everything the tests use.
    GameObject& ground = MakeObject("Ground");
    // The box is 1 thick and centred at -0.5, so its top lies exactly at y = 0, the height the
    // road tests measure against. It reaches 400 out from the origin along x and z; a node beyond
    // that has nothing under it.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {800, 1, 800};
    eye_ = &MakeObject("Main Camera");
    eye_->tag = "MainCamera";
    eye_->AddComponent<Camera>();  // at the origin, looking along +z
  }
  // Awake() is called by hand once the templates and camera are in place, because it takes values
  // from those fields: the controller's player, for example, comes from playerCamera. Change a
  // field it reads after City() returns and the derived value stays as it was.
  AIContoller& City(bool withPeople = false) {
    GameObject& go = MakeObject("AIController");
    auto& ai = go.AddComponent<AIContoller>();
    ai.vehicleTemplates = {scenes::TrafficCarTemplate(false)};
    if (withPeople) ai.humanTemplates = {scenes::PedestrianTemplate(false)};
    ai.playerCamera = Ref(eye_);
    ai.Awake();  // with its templates and camera, as the scene data has it at creation
    return ai;
  }
  // Rig(false) switches both kinds of spawning off, so a test can call InstantiateVehicle or
  // CeateAIHuman itself without frame steps adding cars or people of their own. The hero stands at
  // the origin, the same place as the camera.
  CreateAI& Rig(bool cars = true, bool people = false) {
    GameObject& hero = Player({0, 0, 0});
    auto& c = hero.AddComponent<CreateAI>();
    c.createVehicles = cars;
    c.createHumans = people;
    c.InstantiateTime = 0;
    return c;
  }
  // The sphere trigger matters as much as the node: InstantiateVehicle is handed the collider and
  // finds the road from it, so a node without one could not be used by these tests.
  TrafficNode& Node(const std::string& name, Vector3 at, std::string mode = "TwoWay") {
    GameObject& go = MakeObject(name);
    go.transform().SetPosition(at);
    go.layer = 2;
    auto& n = go.AddComponent<TrafficNode>();
    n.mode = std::move(mode);
    go.AddComponent<SphereCollider>().isTrigger = true;
    return n;
  }
  // A short road through `at`, running along x.
  TrafficNode& Road(const std::string& name, Vector3 at, std::string mode = "TwoWay") {
    TrafficNode& prev = Node(name + "Prev", at + Vector3{-30, 0, 0}, mode);
    TrafficNode& node = Node(name, at, mode);
    TrafficNode& next = Node(name + "Next", at + Vector3{30, 0, 0}, mode);
    // The order of the links gives the road its direction. The middle node gets the one at x - 30
    // as its previousNode and the one at x + 30 as its nextNode, and the lane test reads both.
    prev.LinkTo(node);
    node.LinkTo(next);
    return node;
  }
  // Counts the drivers that really exist in the scene, independently of the controller's own
  // currentVehicles, so that comparing the two shows whether a removal was missed or counted
  // twice.
  int Cars() { return static_cast<int>(FindObjectsOfType<TrafficVehicleAI>().size()); }
  // Bakes a square with sides of `size`. A failed ASSERT_TRUE leaves only this helper, not the
  // test that called it, so after a failed bake the test goes on and its later checks fail as
  // well.
  void Walkable(Vector3 center, float size) {
    NavMeshGeometry g;
    g.AddQuad(center, {size, size});
    NavMeshBuildSettings s;
    s.cellSize = 0.4f;
    std::string error;
    ASSERT_TRUE(rt().Service<NavMeshService>().Bake(g, s, &error)) << error;
  }
  GameObject* eye_ = nullptr;
};

TEST_F(PopulationTest, TheControllerSetsItsLimitsPlayerAndTextureAtCreation) {
  auto material = std::make_shared<Material>("Public");
  GameObject& go = MakeObject("AIController");
  // The object is inactive while the component is added and filled in, so the start-up code runs
  // only at SetActive(true). That is why maxVehicles can be seen at its default of 8 first and at
  // 10 afterwards.
  go.SetActive(false);
  auto& ai = go.AddComponent<AIContoller>();
  EXPECT_EQ(ai.maxVehicles, 8);
  ai.playerCamera = Ref(eye_);
  ai.PublicMaterial = material;
  ai.PublicTexture = {"Skin0", "Skin1", "Skin2"};
  go.SetActive(true);
  EXPECT_EQ(ai.maxVehicles, 10);
  EXPECT_EQ(ai.maxHumans, 10);
  EXPECT_TRUE(ai.player == eye_);
  EXPECT_TRUE(AIContoller::manager.get() == &ai);
  EXPECT_EQ(ai.ramCheck, SystemInfo::systemMemorySize());
  // Either of the first two textures is accepted, since the pick is not fixed. Skin2 is in the
  // list but would fail the test.
  EXPECT_TRUE(material->mainTexture == "Skin0" || material->mainTexture == "Skin1") << material->mainTexture;
}

TEST_F(PopulationTest, ACarAppearsOnANodeJustOutOfViewInTheRingOnly) {
  struct Case {
    const char* what;
    Vector3 node;
    bool made;
  } cases[] = {
      {"85 away, behind the camera", {0, 0, -85}, true},
      {"85 away, in view", {0, 0, 85}, false},
      {"60 away, behind", {0, 0, -60}, false},
      {"110 away, behind", {0, 0, -110}, false},
  };
  AIContoller& ai = City();
  Rig();
  // Every node at once: each may try in the same frame, and only one is in the ring and
  // out of view.
  for (const Case& c : cases) {
    TrafficNode& node = Node(c.what, c.node);
    // Its road runs on well outside the ring.
    TrafficNode& prev = Node(std::string(c.what) + " prev", c.node * 1.6f + Vector3{-30, 0, 0});
    TrafficNode& next = Node(std::string(c.what) + " next", c.node * 1.6f + Vector3{30, 0, 0});
    prev.LinkTo(node);
    node.LinkTo(next);
  }
  StepFrames(2);
  EXPECT_EQ(ai.currentVehicles, 1);
  ASSERT_EQ(Cars(), 1);
  GameObject* car = GameObject::Find("AIVehicle");
  ASSERT_NE(car, nullptr);
  for (const Case& c : cases) {
    // Cars are made 2 above the road, so that height is taken off before measuring and what
    // remains is mainly the sideways lane offset. The nodes at 60 and 110 are each 25 from the one
    // at 85, so the limits of 3 and 10 cannot confuse them.
    const float d = Vector3::Distance(car->transform().position() - Vector3{0, 2, 0}, c.node);
    if (c.made) EXPECT_LT(d, 3.0f) << "a lane's width off the node, 2 above the ground";
    else EXPECT_GT(d, 10.0f) << c.what;
  }
}

// A car is made 2 above the road: it comes down onto it whether it drives off at once or
// is held up from its first step, and keeps to it.
TEST_F(PopulationTest, ACarMadeAboveTheRoadStandsOnItDrivingOrHeld) {
  City();
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 300});
  a.LinkTo(b);
  auto car = [&](float z) {
    GameObject& c = Instantiate(scenes::TrafficCarTemplate(false), {2, 2, z}, Quaternion::identity());
    auto& ai = *c.GetComponent<TrafficVehicleAI>();
    ai.currentNode = Ref(&a);
    ai.nextNode = Ref(&b);
    return &c;
  };
  GameObject* driving = car(20);
  GameObject& walker = MakeObject("Walker");
  // Four units ahead of the car placed at z = 100 and in the same lane at x = 2, so that car is
  // blocked from its first step. The other one starts at z = 20 with a clear road ahead.
  walker.transform().SetPosition({2, 0, 104});
  walker.AddComponent<TrafficObstacle>();
  GameObject* held = car(100);
  StepSeconds(3);
  EXPECT_GT(driving->transform().position().z, 25);
  EXPECT_NEAR(driving->transform().position().y, 0, 0.05f);
  EXPECT_NEAR(held->transform().position().z, 100, 0.5f);
  EXPECT_NEAR(held->transform().position().y, 0, 0.05f);
}

TEST_F(PopulationTest, CarsArePlacedInTheirLaneTheWayTheRoadRuns) {
  AIContoller& ai = City();
  CreateAI& rig = Rig(false);
  TrafficNode& twoWay = Road("Two", {0, 0, -85});
  TrafficNode& oneWay = Road("One", {200, 0, 0}, "OneWay");
  twoWay.widthDistance = 3;
  oneWay.widthDistance = 3;
  bool sawLeft = false, sawRight = false;
  // The lane side varies from call to call, so the test tries twelve times, checks whichever side
  // came up, and afterwards requires that both were seen.
  for (int i = 0; i < 12; ++i) {
    rig.InstantiateVehicle(*twoWay.GetComponent<SphereCollider>());
    GameObject* made = rig.AiVehicleCreated.get();
    ASSERT_NE(made, nullptr);
    auto* car = made->GetComponent<TrafficVehicleAI>();
    const Vector3 p = made->transform().position();
    EXPECT_TRUE(car->currentNode == &twoWay);
    if (car->laneSide == LaneSide::Left) {
      sawLeft = true;
      EXPECT_EQ(car->status, "NextPoint");
      EXPECT_TRUE(car->nextNode == twoWay.nextNode.get());
      EXPECT_LT(made->transform().forward().x, -0.99f);  // faces the previous node
      EXPECT_NEAR(p.z, -85 + 3, 1e-3f);                  // 3 to its right
    } else {
      sawRight = true;
      EXPECT_EQ(car->status, "PreviousPoint");
      EXPECT_TRUE(car->nextNode == twoWay.previousNode.get());
      EXPECT_GT(made->transform().forward().x, 0.99f);
      EXPECT_NEAR(p.z, -85 - 3, 1e-3f);
    }
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    // The car has to be gone before the next attempt, because a vehicle this close to the node
    // makes InstantiateVehicle refuse. The frame step lets the removal take effect.
    Destroy(made);
    StepFrames(1);
  }
  EXPECT_TRUE(sawLeft && sawRight);
  // At either end of a road the only way is back, and every car starts in the lane its way
  // runs in: the same side of the road as the others going that way.
  TrafficNode& first = *twoWay.previousNode;
  TrafficNode& last = *twoWay.nextNode;
  for (int i = 0; i < 6; ++i) {
    for (TrafficNode* end : {&first, &last}) {
      rig.InstantiateVehicle(*end->GetComponent<SphereCollider>());
      GameObject* made = rig.AiVehicleCreated.get();
      ASSERT_NE(made, nullptr);
      auto* car = made->GetComponent<TrafficVehicleAI>();
      EXPECT_TRUE(car->nextNode == &twoWay) << end->gameObject().name;
      const float w = end->widthDistance;
      const bool east = end == &first;  // toward the middle node
      EXPECT_NEAR(made->transform().position().z, east ? -85 + w : -85 - w, 1e-3f) << end->gameObject().name;
      Destroy(made);
      StepFrames(1);
    }
  }
  rig.InstantiateVehicle(*oneWay.GetComponent<SphereCollider>());
  auto* car = rig.AiVehicleCreated->GetComponent<TrafficVehicleAI>();
  EXPECT_EQ(car->laneSide, LaneSide::Right);
  EXPECT_EQ(car->status, "PreviousPoint");
  EXPECT_TRUE(car->nextNode == oneWay.nextNode.get());
  // On a one-way road the car may stand anywhere up to half the width from the centre line: with
  // widthDistance 3 that is 1.5 to either side, plus a little for rounding.
  EXPECT_LE(std::fabs(rig.AiVehicleCreated->transform().position().z), 1.5f + 1e-3f);
  EXPECT_EQ(ai.currentVehicles, 1);
}

TEST_F(PopulationTest, NoCarNearAnotherCarNorOnANodeWithoutGroundNorFromAnEmptySlot) {
  AIContoller& ai = City();
  CreateAI& rig = Rig(false);
  TrafficNode& node = Road("Node", {0, 0, -85});
  GameObject& parked = MakeObject("Parked");
  parked.tag = "Vehicle";
  // A vehicle 20 from the node blocks it, and moving the same one to 27 frees it, so the two
  // attempts bracket the default spacing. A changed default has to stay between these numbers or
  // the test must move with it.
  parked.transform().SetPosition({20, 0, -85});
  parked.AddComponent<BoxCollider>();
  rig.InstantiateVehicle(*node.GetComponent<SphereCollider>());
  EXPECT_EQ(ai.currentVehicles, 0);
  parked.transform().SetPosition({27, 0, -85});
  StepFrames(1);
  rig.InstantiateVehicle(*node.GetComponent<SphereCollider>());
  EXPECT_EQ(ai.currentVehicles, 1);

  // At x = z = 500 the node is past the edge of the slab, which ends at 400, so the ray down finds
  // nothing however long it is. The failed attempt is logged and must leave the count at 1.
  TrafficNode& air = Road("Air", {500, 30, 500});  // off the ground
  rig.InstantiateVehicle(*air.GetComponent<SphereCollider>());
  EXPECT_TRUE(LogContains("Raycast failed for node at position (500.00, 30.00, 500.00)"));
  EXPECT_EQ(ai.currentVehicles, 1);

  ai.vehicleTemplates = {nullptr};
  // This road lies on the ground and far from the car already made, so the empty template slot is
  // the only thing left that can stop the attempt.
  TrafficNode& far = Road("Far", {-300, 0, 0});
  rig.InstantiateVehicle(*far.GetComponent<SphereCollider>());
  EXPECT_TRUE(LogContains("the traffic car template is missing"));
  EXPECT_EQ(ai.currentVehicles, 1);
}

TEST_F(PopulationTest, NeverMoreThanTenCarsAliveAndTheCountFollowsEveryRemoval) {
  AIContoller& ai = City();
  Rig().offsetDistance = 4;  // nodes close together, so the limit is what stops them
  for (int i = 0; i < 24; ++i) {
    const float a = Mathf::PI * (0.5f + i / 24.0f);  // the half circle behind the camera
    // For i = 0 this gives (0, 0, -86) and for i = 12 (-85, 0, -1); the extra -1 keeps each node
    // behind the camera's plane. Neighbours are 7.5 degrees apart, about 11 units at this radius,
    // which clears the offsetDistance of 4 but not the default spacing.
    const Vector3 at{std::cos(a) * 85, 0, -std::fabs(std::sin(a)) * 85 - 1};
    TrafficNode& node = Node("N" + std::to_string(i), at);
    node.LinkTo(Node("Out" + std::to_string(i), at * 1.6f));
  }
  int most = 0;
  for (int f = 0; f < 120; ++f) {
    StepFrames(1);
    most = std::max(most, Cars());
    // Checked every frame and not only at the end, so a count that drifts for a moment and then
    // recovers is still caught.
    ASSERT_EQ(ai.currentVehicles, Cars());
  }
  EXPECT_EQ(most, 10);
  // Far and unseen: the camera turns away and the hero leaves; all of them go at once.
  std::vector<GameObject*> cars;
  // The pointers are collected before anything is destroyed, and both Destroy calls below fall in
  // the same frame, before a step has carried out the first. The count must then drop by one, not
  // two.
  for (auto* c : FindObjectsOfType<TrafficVehicleAI>()) cars.push_back(&c->gameObject());
  Destroy(cars[0]);
  Destroy(cars[0]);  // twice: counted once
  StepFrames(1);
  EXPECT_EQ(ai.currentVehicles, Cars());
  StepFrames(2);
  EXPECT_EQ(Cars(), 10) << "a place freed is taken again";
  EXPECT_EQ(ai.currentVehicles, 10);
}

TEST_F(PopulationTest, AFarCarOffScreenGoesAtOnceAndOneInViewStays) {
  AIContoller& ai = City();
  struct Case {
    Vector3 at;
    bool stays;
  } cases[] = {{{0, 0, -151}, false}, {{0, 0, 151}, true}, {{0, 0, -149}, true}};
  // These references turn false once their object is destroyed, which is how the loop below tells
  // a removed car from a kept one. Raw pointers would dangle.
  std::vector<Ref<GameObject>> made;
  for (const Case& c : cases) {
    // Instantiate goes around the spawner, so the count is raised by hand. One of the three cars
    // is removed and takes one off again, which leaves the 2 expected below.
    ++ai.currentVehicles;
    GameObject& car = Instantiate(scenes::TrafficCarTemplate(false), c.at);
    // A parked car keeps its distance. A driving one could cross the limit between 149 and 151
    // during the steps and change the result.
    car.GetComponent<TrafficVehicleAI>()->vehicleStatus = VehicleStatus::EmptyOff;
    made.push_back(Ref(&car));
  }
  StepFrames(1);
  StepFrames(1);
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(static_cast<bool>(made[i]), cases[i].stays) << "case " << i;
  EXPECT_EQ(ai.currentVehicles, 2);
  // Without a player to measure from, nothing is removed.
  ai.player = Ref<GameObject>();
  // 400 behind the camera would normally mean removal at once, so the car surviving shows that the
  // missing player is what stops it.
  made[1]->transform().SetPosition({0, 0, -400});
  StepFrames(2);
  EXPECT_TRUE(made[1]);
}

TEST_F(PopulationTest, PeopleAppearOnTheNavMeshApartAndNeverMoreThanTen) {
  AIContoller& ai = City(true);
  Walkable({0, 0, 0}, 120);
  CreateAI& rig = Rig(false, true);
  GameObject& holder = MakeObject("Humans");
  rig.Human_Holder = Ref(&holder);
  int most = 0;
  for (int f = 0; f < 400; ++f) {
    StepFrames(1);
    most = std::max(most, holder.transform().childCount());
    ASSERT_EQ(ai.currentHumans, holder.transform().childCount());
  }
  EXPECT_LE(most, 10);
  // The lower bound is loose because people must keep apart and the spots are not chosen by the
  // test, so a full ten is not certain to fit. It still catches a spawner that stalls after a few.
  EXPECT_GE(most, 6);
  // Each on the mesh, named in turn.
  auto people = holder.transform().children();
  for (Transform* p : people) {
    // A search that may match only at position 0 is a prefix test: the name must start with this
    // spelling exactly, and whatever follows it is free.
    EXPECT_EQ(p->gameObject().name.rfind("Pesdestrian", 0), 0u);
    NavMeshHit on;
    EXPECT_TRUE(NavMesh::SamplePosition(p->position(), on, 1.0f, NavMesh::AllAreas));
  }
  EXPECT_GE(rig.numm, most);
  const int before = ai.currentHumans;
  for (Transform* p : people) Destroy(&p->gameObject());
  StepFrames(1);
  EXPECT_EQ(ai.currentHumans, 0);
  EXPECT_GT(before, 0);
}

TEST_F(PopulationTest, NoPersonWithin25OfAPersonOrACar) {
  AIContoller& ai = City(true);
  // The farthest corner of a yard 14 wide is 7 × √2, about 9.9, from the car in the middle, and
  // two opposite corners are about 19.8 apart. Both are under 25, so one car or one person rules
  // out every spot.
  Walkable({0, 0, 0}, 14);  // a yard small enough that every spot is near the car
  CreateAI& rig = Rig(false);
  GameObject& car = MakeObject("Parked");
  car.tag = "Vehicle";
  car.AddComponent<BoxCollider>();
  // One refused attempt could be down to the spot that was tried, so twenty are made and all of
  // them must fail.
  for (int i = 0; i < 20; ++i) rig.CeateAIHuman(ai.humanTemplates[0]);
  EXPECT_EQ(ai.currentHumans, 0);
  Destroy(&car);
  StepFrames(1);
  for (int i = 0; i < 20; ++i) {
    rig.CeateAIHuman(ai.humanTemplates[0]);
    StepFrames(1);
  }
  EXPECT_EQ(ai.currentHumans, 1) << "the first person keeps the rest away";
}

TEST_F(PopulationTest, EnemyCarsStayAndAreParkedOrDrive) {
  AIContoller& ai = City();
  CreateAI& rig = Rig(false);
  GameObject& spot = MakeObject("EnemySpot");
  spot.transform().SetLocalPositionAndRotation({0, 0, -300}, Quaternion::Euler(0, 90, 0));
  rig.CreateEnemyVehiclesOnSideOf("EnemySpot");
  GameObject* enemy = GameObject::Find("AIVehicle_Enemy");
  ASSERT_NE(enemy, nullptr);
  // With its DespawnWhenFar disabled, a car 300 behind the camera is not taken away. It was also
  // never added to currentVehicles, so parked enemies use up none of the traffic limit.
  EXPECT_FALSE(enemy->GetComponent<DespawnWhenFar>()->enabled());
  EXPECT_EQ(enemy->GetComponent<TrafficVehicleAI>()->vehicleStatus, VehicleStatus::EmptyOff);
  EXPECT_EQ(ai.currentVehicles, 0);
  Ref<GameObject> kept(enemy);
  StepFrames(2);
  EXPECT_TRUE(kept) << "far and unseen, yet kept";

  GameObject& water = MakeObject("Harbour");
  water.tag = "Water";
  TrafficNode& node = Road("Quay", {0, 0, -250});
  // Being a child of an object tagged Water is what makes the spawner log a boat here; the Street
  // node below has no such parent and gets the other message. Both of these cars do count as
  // vehicles.
  node.transform().SetParent(&water.transform());
  rig.CreateEnemyVehiclesAt("Quay");
  EXPECT_EQ(ai.currentVehicles, 1);
  EXPECT_TRUE(LogContains(" boat "));
  EXPECT_FALSE(LogContains(" -- "));
  TrafficNode& street = Road("Street", {0, 0, 250});
  rig.CreateEnemyVehicles(street);
  EXPECT_TRUE(LogContains(" -- "));
  EXPECT_EQ(ai.currentVehicles, 2);
  rig.CreateEnemyVehiclesAt("Nowhere");
  EXPECT_TRUE(LogContains("no road node named Nowhere"));
}

TEST_F(PopulationTest, MoneyOnTheRoadPaysOnlyTheCarTheHeroDrives) {
  City();
  GameObject& car = Instantiate(scenes::TrafficCarTemplate(false), {0, 0, -300});
  auto& ai = *car.GetComponent<TrafficVehicleAI>();
  auto money = [&] {
    GameObject& m = MakeObject("Money");
    m.tag = "Money";
    auto& c = m.AddComponent<BoxCollider>();
    c.isTrigger = true;
    return &c;
  };
  // The floating score shows what was picked up.
  GameObject& popup = MakeObject("FloatingPoint");
  auto& points = popup.AddComponent<FloatingPoint>();
  Text& shown = MakeObject("Score", &popup.transform()).AddComponent<Text>();
  points.floatingText = {Ref(&shown)};
  Prefs::SetInt("Coins", 100);
  BoxCollider* cash = money();
  ai.vehicleStatus = VehicleStatus::AI;
  // The trigger handler is called directly, so the outcome depends only on vehicleStatus and not
  // on the car physically reaching the money.
  ai.OnTriggerEnter(*cash);
  EXPECT_EQ(Prefs::GetInt("Coins"), 100);
  EXPECT_TRUE(cash->gameObject().activeSelf());
  ai.vehicleStatus = VehicleStatus::Player;
  ai.OnTriggerEnter(*cash);
  const int paid = Prefs::GetInt("Coins") - 100;
  // The payment is a multiple of ten from 90 to 130, so five amounts are possible. The later test
  // relies on the lowest one: 100 coins plus at least 90 gives its limit of 190.
  EXPECT_TRUE(paid >= 90 && paid <= 130 && paid % 10 == 0) << paid;
  EXPECT_EQ(shown.text, "+" + std::to_string(paid));
  EXPECT_FALSE(cash->gameObject().activeSelf());
}

// A car the hero can drive is a car to the traffic, parked or driven, and takes the
// street's money only while he drives it.
TEST_F(PopulationTest, TheHerosCarHoldsUpTrafficAndTakesMoneyOnlyWhileHeDrivesIt) {
  City();
  TrafficNode& a = Node("A", {0, 0, -100});
  TrafficNode& b = Node("B", {0, 0, 100});
  a.LinkTo(b);
  GameObject& mine = MakeObject("MissionCar");
  // x = -2 is the lane for traffic going from B to A, toward -z. The other car starts 40 up the
  // same lane and would drive straight through this spot if the parked car were not noticed.
  mine.transform().SetPositionAndRotation({-2, 0.5f, 0}, Quaternion::LookRotation({0, 0, -1}));
  VehicleControl& control = vehicle_setup::MakeCar(mine, {});
  auto& driver = mine.AddComponent<TrafficVehicleAI>();
  driver.vehicleStatus = VehicleStatus::EmptyOff;
  auto& link = mine.AddComponent<PlayerTrafficCar>();
  link.driver = Ref(&driver);
  link.control = Ref(&control);
  // A traffic car coming down its lane toward the parked car.
  GameObject& car = Instantiate(scenes::TrafficCarTemplate(false), {-2, 0, 40}, Quaternion::LookRotation({0, 0, -1}));
  auto& ai = *car.GetComponent<TrafficVehicleAI>();
  ai.currentNode = Ref(&b);
  ai.nextNode = Ref(&a);
  StepSeconds(10);
  EXPECT_TRUE(ai.blocked);
  EXPECT_GT(car.transform().position().z, 2.2f * 2);  // behind it, not through it
  EXPECT_EQ(driver.vehicleStatus, VehicleStatus::EmptyOff);

  GameObject& m = MakeObject("Money");
  m.tag = "Money";
  auto& cash = m.AddComponent<BoxCollider>();
  cash.isTrigger = true;
  Prefs::SetInt("Coins", 100);
  driver.OnTriggerEnter(cash);
  EXPECT_EQ(Prefs::GetInt("Coins"), 100);
  // Setting the control active does not change the driver by itself. PlayerTrafficCar carries it
  // over to vehicleStatus during the next frame, so the step has to come before the money is
  // touched.
  control.activeControl = true;
  StepFrames(1);
  EXPECT_EQ(driver.vehicleStatus, VehicleStatus::Player);
  driver.OnTriggerEnter(cash);
  EXPECT_GE(Prefs::GetInt("Coins"), 190);
  EXPECT_FALSE(m.activeSelf());
}

TEST_F(PopulationTest, BrakeLightsGlowWhileTheCarBrakes) {
  GameObject& car = Instantiate(scenes::TrafficCarTemplate(false), {0, 0, -300});
  auto& controller = *car.GetComponent<TrafficVehicleController>();
  // With the driver off, the brake values written below stand as the test sets them while the
  // frames run.
  car.GetComponent<TrafficVehicleAI>()->vehicleStatus = VehicleStatus::EmptyOff;
  StepFrames(1);
  auto& lights = *car.GetComponent<BrakeLightEmission>();
  ASSERT_TRUE(lights.brakeLightMaterial);
  EXPECT_EQ(lights.brakeLightMaterial->name.rfind("BrakeLight", 0), 0u);
  controller.controls.brake = 0.5f;
  StepFrames(3);
  EXPECT_TRUE(lights.brakeLightMaterial->IsKeywordEnabled("_EMISSION"));
  // The brake is held for three frames but the message appears once, so it marks the start of
  // braking and is not repeated while the pedal stays down.
  EXPECT_EQ(LogCount("bRAKING"), 1);
  controller.controls.brake = 0;
  StepFrames(1);
  EXPECT_FALSE(lights.brakeLightMaterial->IsKeywordEnabled("_EMISSION"));
  // Another car of the same model keeps its lights off.
  GameObject& other = Instantiate(scenes::TrafficCarTemplate(false), {10, 0, -300});
  StepFrames(1);
  controller.controls.brake = 1;
  StepFrames(1);
  // Both cars come from the same template, so this holds only if each has a brake light material
  // of its own. A shared one would light up every car of the model together.
  EXPECT_FALSE(other.GetComponent<BrakeLightEmission>()->brakeLightMaterial->IsKeywordEnabled("_EMISSION"));

  // Missing parts switch only the brake lights off.
  GameObject& bare = MakeObject("Bare");
  bare.AddComponent<BrakeLightEmission>();
  GameObject& plain = MakeObject("Plain");
  plain.AddComponent<TrafficVehicleController>();
  auto& r = plain.AddComponent<Renderer>();
  r.SetSharedMaterials({std::make_shared<Material>("Paint")});
  plain.AddComponent<BrakeLightEmission>().brakeLightRenderer = Ref(&r);
  StepFrames(1);
  EXPECT_TRUE(LogContains("the car's vehicle controller or the brake light renderer is missing"));
  EXPECT_TRUE(LogContains("Brake light material not found in the renderer."));
}

TEST_F(PopulationTest, TheWaypointSystemRegistersPathsAndARiderWalksTheChainThenGoes) {
  GameObject& system = MakeObject("WaypointSystem");
  system.SetActive(false);
  // The "(Clone)" suffix is dropped when a path is registered, so the first two names collide as
  // Road and only one is kept. Empty has no WaypointPath and is turned down with its own message.
  for (const char* name : {"Road(Clone)", "Road", "Empty"}) {
    GameObject& p = MakeObject(name, &system.transform());
    if (std::string(name) != "Empty") p.AddComponent<WaypointPath>();
  }
  system.AddComponent<WPS_WaypointSystem>();
  system.SetActive(true);
  EXPECT_EQ(WPS_WaypointSystem::Paths.get().size(), 1u);
  EXPECT_TRUE(WPS_WaypointSystem::Paths.get().count("Road"));
  EXPECT_TRUE(LogContains("Called AddPath() but Scene already contains Path Road."));
  EXPECT_TRUE(LogContains("Called AddPath() but Transform Empty"));
  EXPECT_TRUE(rt().Service<WaypointKitSettings>().initialized);
  Destroy(&system);
  StepFrames(1);
  // The path table is static and outlives the object that filled it, so destroying the system must
  // clear it or its entries would still be there for the next test.
  EXPECT_TRUE(WPS_WaypointSystem::Paths.get().empty());

  GameObject& chain = MakeObject("Waypoints");
  for (int i = 0; i < 3; ++i) {
    GameObject& w = MakeObject("W" + std::to_string(i), &chain.transform());
    w.transform().SetPosition({static_cast<float>(i) * 2, 0, 0});
    w.AddComponent<Renderer>();
    w.AddComponent<WPS_Waypoint>();
  }
  auto& manager = MakeObject("WaypointManager").AddComponent<WPS_WaypointManager>();
  GameObject& rider = MakeObject("Rider");
  // One unit from the first waypoint, with the chain running on to x = 4: five units in all, about
  // 1.7 seconds at 3 a second. After one second the rider has turned along the chain and still
  // exists; after 3.5 it has finished and is gone.
  rider.transform().SetPosition({0, 0, 1});
  rider.AddComponent<WPS_WaypointRider>();
  StepFrames(1);
  EXPECT_EQ(manager.Waypoints.size(), 3u);
  EXPECT_FALSE(chain.transform().GetChild(0)->gameObject().GetComponent<Renderer>()->enabled());
  StepSeconds(1.0);
  Ref<GameObject> riding(&rider);
  EXPECT_TRUE(riding);
  EXPECT_GT(rider.transform().forward().x, 0.5f);
  StepSeconds(2.5);  // 1 + 4 units at 3 a second
  EXPECT_FALSE(riding);
}

}  // namespace

namespace {

TEST_F(PopulationTest, APersonMadeNearARegisteredPathWalksIt) {
  AIContoller& ai = City(true);
  Walkable({0, 0, 0}, 60);
  GameObject& system = MakeObject("Paths");
  // The system stays inactive until the path and its waypoints exist, because registration happens
  // when it wakes and looks through its children.
  system.SetActive(false);
  GameObject& pavement = MakeObject("Pavement", &system.transform());
  auto& path = pavement.AddComponent<WaypointPath>();
  // Places the waypoints at x = -20, 0 and 20 on the line z = 5, all inside the walkable square,
  // which reaches 30 each way.
  for (int i = 0; i < 3; ++i)
    MakeObject("P" + std::to_string(i), &pavement.transform()).transform().SetPosition({-20.0f + 20 * i, 0, 5});
  system.AddComponent<WPS_WaypointSystem>();
  system.SetActive(true);
  CreateAI& rig = Rig(false);
  rig.CeateAIHuman(ai.humanTemplates[0]);
  ASSERT_TRUE(rig.Humann);
  auto* walker = rig.Humann->GetComponent<WaypointWalker>();
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->path == &path);
  // The worst starting point, such as the corner (30, -30), is about 36.4 from its nearest
  // waypoint, so 40 seconds are enough for anyone who walks at roughly 0.9 a second or faster
  // without long detours.
  StepSeconds(40);  // from anywhere on the square to the path's nearest waypoint
  EXPECT_GE(walker->reached, 1);
}

}  // namespace
