// The traffic kit: lanes, junctions, car following, brake zones, stopping for people,
// recovery; the waypoint kit's movers and walkers; the network from level data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/pedestrian.h"
#include "platform/kits/traffic/traffic_kit_types.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_random.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/kits/waypoints/waypoint_walker.h"
#include "platform/kits/waypoints/waypoints_kit_types.h"
#include "platform/level/level_builder.h"
#include "platform/level/level_components.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Drives cars and walks people through small hand-built scenes and checks how they react to each
// other. TrafficTest supplies road nodes and cars already placed in a lane; a test links the
// nodes, steps the clock and reads results such as speed, blocked and nextNode. WalkersTest adds a
// navigation mesh, paths and people on top, so cars and pedestrians can meet in one scene. Loops
// count 60 frames to the second, and many keep a running minimum, maximum or flag so that one bad
// frame is not missed.
class TrafficTest : public RuntimeTest {
 protected:
  TrafficTest() {
    RegisterWaypointsKitTypes();
    RegisterTrafficKitTypes();
  }
  TrafficNode& Node(const std::string& name, Vector3 at, std::string mode = "TwoWay") {
    // The node stands alone until the test calls LinkTo; creating nodes in order does not join
    // them.
    auto& n = MakeObject(name).AddComponent<TrafficNode>();
    n.transform().SetPosition(at);
    n.mode = std::move(mode);
    return n;
  }
  // A car on the lane of from->to, `back` metres before `from` along the road.
  TrafficVehicleAI& Car(TrafficNode& from, TrafficNode& to, float offset = 2, float along = 0,
                        float speed = 0) {
    GameObject& go = MakeObject("Car");
    const Vector3 a = from.transform().position();
    Vector3 dir = to.transform().position() - a;
    dir.y = 0;
    dir = dir.normalized();
    // The right-hand side of the travel direction, seen from above. For a road from {0, 0, 0} to
    // {0, 0, 60}, right is {1, 0, 0}, so offset 2 and along 20 put the car at {2, 0, 20}. Along
    // counts forward from the first node, and a negative offset places the car on the left.
    const Vector3 right{dir.z, 0, -dir.x};
    go.transform().SetPositionAndRotation(a + right * offset + dir * along,
                                          Quaternion::LookRotation(dir));
    auto& controller = go.AddComponent<TrafficVehicleController>();
    // These scenes have no ground under the road, so the car must keep the height it was placed
    // at.
    controller.followGround = false;
    controller.speed = speed;
    auto& ai = go.AddComponent<TrafficVehicleAI>();
    // The car is told which road it is on; its place in the world and these two nodes have to
    // agree.
    ai.currentNode = Ref(&from);
    ai.nextNode = Ref(&to);
    return ai;
  }
  // The distance of p from the lane line through a, b offset to the right.
  static float OffLane(Vector3 p, Vector3 a, Vector3 b, float offset) {
    Vector3 dir = b - a;
    dir.y = 0;
    dir = dir.normalized();
    const Vector3 right{dir.z, 0, -dir.x};
    const Vector3 d = p - (a + right * offset);
    // Only the sideways part of the offset counts, so progress along the road drops out. With a at
    // the origin, b at {0, 0, 60} and offset 2, a car at {2.3, 0, 20} is 0.3 off. The line has no
    // ends: a car beyond b is still measured against it.
    return std::fabs(Vector3::Dot(d, right));
  }
};

TEST_F(TrafficTest, ACarKeepsItsLaneAndFollowsTheNetworkThroughAJunction) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 60});
  TrafficNode& east = Node("East", {60, 0, 60});
  TrafficNode& west = Node("West", {-60, 0, 60});
  a.LinkTo(b);
  b.LinkTo(east);
  b.LinkTo(west);
  TrafficVehicleAI& car = Car(a, b);
  float worst = 0;
  for (int i = 0; i < 60 * 10; ++i) {
    StepFrames(1);
    const Vector3 p = car.transform().position();
    // Leaves out the first metres and the approach to the junction at z = 60, where the car may
    // rightly leave the straight line to turn.
    if (p.z > 5 && p.z < 45) worst = std::max(worst, OffLane(p, a.transform().position(), b.transform().position(), 2));
  }
  EXPECT_LT(worst, 0.3f) << "wandered off its lane on the straight";
  EXPECT_GT(car.speed, 5.0f);
  EXPECT_GE(car.nodesPassed, 1);
  // Through the junction onto one of its two ways, in that road's lane.
  ASSERT_TRUE(car.currentNode.get() == &b);
  TrafficNode* way = car.nextNode.get();
  // Which way it takes is left open, so either is accepted and the lane is checked against the one
  // chosen.
  ASSERT_TRUE(way == &east || way == &west);
  const Vector3 p = car.transform().position();
  // Right changes with the road: towards East the lane is z = 58, towards West it is z = 62.
  EXPECT_LT(OffLane(p, b.transform().position(), way->transform().position(), 2), 0.6f);
  // More than 15 m from the middle, the car has finished the turn and must be settled in the new
  // lane.
  EXPECT_GT(std::fabs(p.x), 15.0f);
}

// At a crossing a car waits at the junction's edge while another crosses it, then goes on.
TEST_F(TrafficTest, ACarWaitsAtAJunctionForACarCrossingItThenGoesOn) {
  TrafficNode& south = Node("South", {0, 0, -60});
  TrafficNode& middle = Node("Middle", {0, 0, 0});
  TrafficNode& north = Node("North", {0, 0, 60});
  TrafficNode& west = Node("West", {-60, 0, 0});
  TrafficNode& east = Node("East", {60, 0, 0});
  south.LinkTo(middle);
  middle.LinkTo(north);
  west.LinkTo(middle);
  middle.LinkTo(east);
  // Both an even way from the middle; the one from the west is there first.
  TrafficVehicleAI& crossing = Car(west, middle, 2, 44, 10);
  // Of 60 m, 44 leave the western car 16 m to go and 42 leave this one 18 m. At 10 m/s each, it
  // would arrive 0.2 s later, so without giving way the two would nearly meet where their lanes
  // cross.
  TrafficVehicleAI& waiting = Car(south, middle, 2, 42, 10);
  float closest = 1e9f;
  bool waited = false;
  for (int i = 0; i < 60 * 8; ++i) {
    StepFrames(1);
    closest = std::min(closest, Vector3::Distance(crossing.transform().position(), waiting.transform().position()));
    // Counts only slowing down more than 6 m from the middle; crawling inside the junction would
    // not be waiting at its edge. The flag stays set once the car drives on.
    waited |= waiting.speed < 3 && Vector3::Distance(waiting.transform().position(), middle.transform().position()) > 6;
  }
  EXPECT_TRUE(waited);
  EXPECT_GT(closest, 3.5f) << "drove into the crossing car";
  EXPECT_GE(waiting.nodesPassed, 1) << "never went on";
  EXPECT_GT(waiting.speed, 3.0f);
}

TEST_F(TrafficTest, ATwoWayCarTurnsRoundAtADeadEndIntoTheOtherLane) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 50});
  a.LinkTo(b);
  TrafficVehicleAI& car = Car(a, b, 2, 20);
  StepSeconds(9.5);
  // Only a links to b, so the way back runs against the link; forward is false while the car
  // travels that way.
  EXPECT_FALSE(car.forward);
  EXPECT_TRUE(car.nextNode.get() == &a);
  // Heading back, keeping right of its own way: the other side of the road.
  EXPECT_LT(car.transform().forward().z, -0.8f);
  // Heading along -z, right is -x, so the same offset of 2 now gives x = -2.
  EXPECT_NEAR(car.transform().position().x, -2.0f, 0.8f);
}

TEST_F(TrafficTest, ACarBrakesSmoothlyBehindAStoppedCarAndStopsAtTheStandstillGap) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 200});
  a.LinkTo(b);
  TrafficVehicleAI& parked = Car(a, b, 2, 80);
  parked.vehicleStatus = VehicleStatus::EmptyOff;  // stands where it is
  TrafficVehicleAI& car = Car(a, b, 2, 0, 12);
  car.passAfter = -1;  // stays behind it
  float minGap = 1e9f, hardest = 0, lastSpeed = car.controller()->speed;
  bool braked = false;
  for (int i = 0; i < 60 * 14; ++i) {
    StepFrames(1);
    const float gap = parked.transform().position().z - car.transform().position().z - 4.4f;
    minGap = std::min(minGap, gap);
    if (lastSpeed > 1) hardest = std::max(hardest, (lastSpeed - car.controller()->speed) * 60.0f);
    lastSpeed = car.controller()->speed;
    braked |= car.braking;
  }
  EXPECT_TRUE(braked);
  EXPECT_NEAR(car.speed, 0.0f, 0.05f);
  EXPECT_GT(minGap, 1.5f) << "came too close";
  EXPECT_LT(minGap, 4.0f) << "stopped far short";
  EXPECT_LT(hardest, 8.0f) << "an emergency stop behind a car seen from afar";
}

// The hero's car is driven by its own physics: the traffic keeps its pace behind it
// instead of braking for a car it takes to be standing.
TEST_F(TrafficTest, ACarKeepsPaceBehindACarDrivenAnotherWay) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 400});
  a.LinkTo(b);
  GameObject& lead = MakeObject("Driven");
  // On the same lane line as the follower, x = 2, and 30 m ahead of it.
  lead.transform().SetPosition({2, 0, 30});
  auto& driven = lead.AddComponent<TrafficVehicleAI>();
  driven.vehicleStatus = VehicleStatus::Player;
  // Has to match the 10 m/s at which the loop moves the car. It has no controller here, so the
  // test supplies both its motion and its speed.
  driven.speed = 10;
  TrafficVehicleAI& car = Car(a, b, 2, 0, 10);
  for (int i = 0; i < 60 * 4; ++i) {
    lead.transform().SetPosition(lead.transform().position() + Vector3{0, 0, 10.0f / 60});
    StepFrames(1);
  }
  EXPECT_GT(car.speed, 9.0f);
  EXPECT_GT(car.gap, 15.0f);
}

TEST_F(TrafficTest, ACarSlowsToTheBrakeZonesSpeedAndPicksUpAfterIt) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 300});
  a.LinkTo(b);
  GameObject& zoneObject = MakeObject("SchoolZone");
  zoneObject.transform().SetPosition({0, 0, 120});
  auto& zone = zoneObject.AddComponent<AIBrakeZone>();
  // Centred at z = 120 and 60 long, the zone covers z = 90 to 150.
  zone.size = {12, 6, 60};
  zone.targetSpeed = 18;  // km/h: 5 m/s
  TrafficVehicleAI& car = Car(a, b, 2, 0, 12);
  float before = 0, inside = 0, after = 0;
  // The time limit ends the loop if the car never gets through; after then stays 0 and the last
  // check fails instead of the test hanging.
  while (car.transform().position().z < 200 && rt().time() < 40) {
    StepFrames(1);
    const float z = car.transform().position().z;
    // Takes the highest speed short of the zone, so braking early on the approach is allowed. The
    // next window opens 25 m inside, when the slowing must be done, and the last one 40 m past the
    // end.
    if (z > 60 && z < 85) before = std::max(before, car.speed);
    if (z > 115 && z < 150) inside = std::max(inside, car.speed);
    if (z > 190) after = car.speed;
  }
  EXPECT_GT(before, 10.0f);
  EXPECT_LT(inside, 5.3f);
  EXPECT_GT(after, 7.0f);
}

// However busy the streets, the game's own draws (rewards, pick-ups) come out the same
// under one seed: traffic and people draw from a stream of their own.
TEST_F(TrafficTest, TheStreetsDrawFromTheirOwnStreamAndLeaveTheGamesAlone) {
  std::vector<int> game, streets;
  for (int i = 0; i < 8; ++i) game.push_back(Random::Range(0, 1000));
  // Starts the random streams afresh. The traffic draws that follow come before the game's own, so
  // a shared stream would shift the eight numbers compared.
  RestartRuntime();
  for (int i = 0; i < 50; ++i) streets.push_back(TrafficRandom::Range(0, 1000));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Range(0, 1000), game[i]) << i;
  RestartRuntime();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(TrafficRandom::Range(0, 1000), streets[i]) << i;  // repeatable
}

TEST_F(TrafficTest, ACarStopsForAPedestrianInItsLaneAndDrivesOnOnceClear) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 200});
  a.LinkTo(b);
  GameObject& person = MakeObject("Walker");
  // 0.3 m beside the lane line, so squarely in the car's way.
  person.transform().SetPosition({2.3f, 0, 45});
  auto& obstacle = person.AddComponent<TrafficObstacle>();
  obstacle.radius = 0.4f;
  // Someone on the pavement beside the lane is no reason to stop, nor the hero flying over it.
  MakeObject("Bystander").AddComponent<TrafficObstacle>().transform().SetPosition({6.5f, 0, 30});
  // Right on the lane line, so only the height of 8 m separates this one from an obstacle.
  MakeObject("Flyer").AddComponent<TrafficObstacle>().transform().SetPosition({2, 8, 30});
  TrafficVehicleAI& car = Car(a, b, 2, 0, 10);
  StepSeconds(10);
  EXPECT_NEAR(car.speed, 0.0f, 0.05f);
  EXPECT_TRUE(car.blocked);
  // One stop counts once, however many frames it lasts.
  EXPECT_EQ(car.blockedByPerson, 1);
  const float front = car.transform().position().z + 2.2f;
  // The person's near edge is at 45 - 0.4 = 44.6, and the car's front is 2.2 ahead of its centre.
  // It must therefore stop with its front between 40.1 and 43.6, which is 1 to 4.5 m short.
  EXPECT_LT(front, 45 - 0.4f - 1.0f);
  EXPECT_GT(front, 45 - 0.4f - 4.5f);
  // People do not make it back up, however long they stand there.
  StepSeconds(8);
  EXPECT_GE(car.speed, 0.0f);
  // Switched off, not destroyed: an inactive obstacle must stop holding the car.
  person.SetActive(false);
  StepSeconds(4);
  EXPECT_GT(car.speed, 3.0f);
  EXPECT_FALSE(car.blocked);
}

TEST_F(TrafficTest, ACarRecoversBackToItsLaneAndBacksOutOfAJam) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 200});
  a.LinkTo(b);
  // Knocked off the road, turned half across it.
  TrafficVehicleAI& lost = Car(a, b, 2, 20);
  lost.transform().SetPositionAndRotation({9, 0, 20}, Quaternion::Euler(0, 60, 0));
  StepSeconds(1);  // the lane is worked out on the first step, from where the car stands
  lost.laneOffset = 2;
  StepSeconds(9);
  EXPECT_LT(OffLane(lost.transform().position(), a.transform().position(), b.transform().position(), 2), 0.5f);

  // Stuck nose to tail behind a car that never moves, the other lane blocked too: it backs
  // up, then tries again.
  TrafficNode& c = Node("C", {100, 0, 0});
  TrafficNode& d = Node("D", {100, 0, 200});
  c.LinkTo(d);
  TrafficVehicleAI& wreck = Car(c, d, 2, 30);
  wreck.vehicleStatus = VehicleStatus::EmptyOff;
  Car(d, c, 2, 170).vehicleStatus = VehicleStatus::EmptyOff;
  TrafficVehicleAI& stuck = Car(c, d, 2, 20);
  bool reversed = false;
  for (int i = 0; i < 60 * 16; ++i) {
    StepFrames(1);
    reversed |= stuck.controller()->speed < -0.2f;
    ASSERT_GT(wreck.transform().position().z - stuck.transform().position().z, 4.4f);
  }
  EXPECT_TRUE(reversed);
}

// Whether two flat boxes (centre, forward, half width, half length) overlap.
bool Overlap(const Transform& p, float pw, float pl, const Transform& q, float qw, float ql) {
  const auto axes = [](const Transform& t) {
    Vector3 f = t.forward();
    f.y = 0;
    f = f.normalized();
    return std::pair<Vector3, Vector3>{f, {f.z, 0, -f.x}};
  };
  const auto [pf, pr] = axes(p);
  const auto [qf, qr] = axes(q);
  Vector3 d = q.position() - p.position();
  d.y = 0;
  for (const Vector3& ax : {pf, pr, qf, qr}) {
    const float rp = pl * std::fabs(Vector3::Dot(pf, ax)) + pw * std::fabs(Vector3::Dot(pr, ax));
    const float rq = ql * std::fabs(Vector3::Dot(qf, ax)) + qw * std::fabs(Vector3::Dot(qr, ax));
    if (std::fabs(Vector3::Dot(d, ax)) > rp + rq) return false;
  }
  return true;
}

// A vehicle left standing in the lane (a parked car, a tank dropped by the hero): the car
// stops behind it, waits, goes round it once no one comes the other way and keeps its
// lane again, never touching it.
TEST_F(TrafficTest, ACarGoesRoundAVehicleStandingInItsLaneWithoutTouchingIt) {
  struct Case {
    const char* what;
    bool tank;      // an obstacle box (else a parked traffic car)
    bool oncoming;  // a car comes the other way as it gets there
  } cases[] = {{"parked car", false, false}, {"tank", true, false}, {"tank, a car coming", true, true}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 100;
    TrafficNode& a = Node("A", {x, 0, 0});
    TrafficNode& b = Node("B", {x, 0, 300});
    a.LinkTo(b);
    Transform* still = nullptr;
    float stillW = 1, stillL = 2.2f;
    if (c.tank) {
      GameObject& tank = MakeObject("Tank");
      tank.transform().SetPositionAndRotation({x + 2, 0, 60}, Quaternion::Euler(0, 10, 0));
      auto& box = tank.AddComponent<BoxCollider>();
      box.size = {3, 2, 3};
      auto& body = tank.AddComponent<TrafficObstacle>();
      body.radius = 1.5f;
      body.person = false;
      still = &tank.transform();
      stillW = stillL = 1.5f;
    } else {
      TrafficVehicleAI& parked = Car(a, b, 2, 60);
      parked.vehicleStatus = VehicleStatus::EmptyOff;
      still = &parked.transform();
    }
    TrafficVehicleAI& car = Car(a, b, 2, 0, 10);
    TrafficVehicleAI* other = c.oncoming ? &Car(b, a, 2, 130, 12) : nullptr;
    float passedAt = -1, stoppedAt = -1, stoppedGap = 1e9f;
    bool stopped = false;
    for (int i = 0; i < 60 * 30; ++i) {
      StepFrames(1);
      const Transform& t = car.transform();
      ASSERT_FALSE(Overlap(t, car.halfWidth, car.halfLength, *still, stillW, stillL)) << "at " << i / 60.0f << " s";
      if (other) {
        ASSERT_FALSE(Overlap(t, car.halfWidth, car.halfLength, other->transform(), other->halfWidth, other->halfLength))
            << "at " << i / 60.0f << " s";
      }
      if (!stopped && car.controller()->speed < 0.05f && t.position().z > 40) {
        stopped = true;
        stoppedAt = i / 60.0f;
        stoppedGap = still->position().z - t.position().z - car.halfLength - stillL;
      }
      if (passedAt < 0 && t.position().z > still->position().z + 8) passedAt = i / 60.0f;
    }
    EXPECT_TRUE(stopped) << "went round without stopping first";
    EXPECT_NEAR(stoppedGap, car.standstillDistance, 1.0f);
    EXPECT_GT(passedAt, 0.0f) << "never got past";
    EXPECT_LT(passedAt - stoppedAt, 14.0f) << "took too long to get past";
    EXPECT_EQ(car.passing, 0);
    EXPECT_LT(OffLane(car.transform().position(), a.transform().position(), b.transform().position(), 2), 0.5f)
        << "did not come back to its lane";
    EXPECT_GT(car.speed, 5.0f);
  }
}

TEST_F(TrafficTest, ACarWhoseRoadIsTakenAwayStopsWhereItIs) {
  TrafficNode& a = Node("A", {0, 0, 0});
  TrafficNode& b = Node("B", {0, 0, 60});
  TrafficNode& c = Node("C", {0, 0, 120});
  a.LinkTo(b);
  b.LinkTo(c);
  TrafficVehicleAI& car = Car(a, b, 2, 0, 10);
  StepSeconds(1);
  // Takes away both the node the car is heading for and the one after it, one second in and well
  // before it reaches either.
  Destroy(&b.gameObject());
  Destroy(&c.gameObject());
  StepSeconds(6);
  EXPECT_NEAR(car.speed, 0.0f, 0.05f);
  // The reference to the destroyed node must read as empty. Node a still stands, and the car must
  // not pick it as a new goal.
  EXPECT_FALSE(car.nextNode);
}

TEST_F(TrafficTest, TheNetworkComesFromTheLevelsRoadNodesWithTheirModes) {
  LevelData level = ParseLevelText(R"({
    "name": "roads",
    "roads": {"width": 8, "nodes": [
      {"name": "N0", "position": [0, 0, 0], "next": ["N1"]},
      {"name": "N1", "position": [0, 0, 40], "next": ["N2", "N3"], "mode": "OneWay"},
      {"name": "N2", "position": [40, 0, 40]},
      {"name": "N3", "position": [-40, 0, 40], "width": 12}
    ]}})", "roads.json");
  ASSERT_TRUE(level.ok) << level.error;
  GameObject& root = BuildLevel(rt(), level);
  auto nodes = BuildTrafficNetwork(root);
  // Must hold before the indexing below; the nodes come back in the order of the text.
  ASSERT_EQ(nodes.size(), 4u);
  // N0 names no mode, so this is the default.
  EXPECT_EQ(nodes[0]->mode, "TwoWay");
  EXPECT_EQ(nodes[1]->mode, "OneWay");
  // The node's own width of 12 wins over the common 8. Half the road is 6 wide, and the middle of
  // that half is 3 from the centre line.
  EXPECT_FLOAT_EQ(nodes[3]->widthDistance, 3.0f);
  EXPECT_TRUE(nodes[0]->nextNode == nodes[1]);
  // The text gives only the next names; the links back are worked out from them.
  EXPECT_TRUE(nodes[1]->previousNode == nodes[0]);
  EXPECT_EQ(nodes[1]->nextNodes.size(), 2u);
  EXPECT_TRUE(nodes[3]->previousNode == nodes[1]);
  EXPECT_FALSE(nodes[2]->nextNode);
  // Each node is found by the spawner's overlap queries.
  ASSERT_NE(nodes[2]->GetComponent<SphereCollider>(), nullptr);
  EXPECT_TRUE(nodes[2]->GetComponent<SphereCollider>()->isTrigger);

  LevelData bad = ParseLevelText(R"({"roads": {"nodes": [
      {"name": "N0", "position": [0, 0, 0], "mode": "Sideways"}]}})", "bad.json");
  EXPECT_FALSE(bad.ok);
  // An unknown mode is refused while parsing, and the message names the exact entry by its index.
  EXPECT_NE(bad.error.find("roads.nodes[0].mode"), std::string::npos) << bad.error;
}

// ---- Waypoints and pedestrians ----

class WalkersTest : public TrafficTest {
 protected:
  // Call this before adding people, whose agents walk on the baked mesh. A failed assertion in
  // here leaves only this function; the test itself carries on.
  void Yard() {
    NavMeshGeometry g;
    g.AddQuad({0, 0, 0}, {60, 30});
    std::string error;
    ASSERT_TRUE(rt().Service<NavMeshService>().Bake(g, NavMeshBuildSettings{}, &error)) << error;
  }
  WaypointPath& Path(const std::string& name, std::vector<Vector3> points) {
    GameObject& go = MakeObject(name);
    auto& path = go.AddComponent<WaypointPath>();
    // The points become children in list order, which is the order they are walked in.
    for (size_t i = 0; i < points.size(); ++i)
      MakeObject("P" + std::to_string(i), &go.transform()).transform().SetPosition(points[i]);
    return path;
  }
  GameObject& Person(const std::string& name, Vector3 at, WaypointPath* path) {
    GameObject& go = MakeObject(name);
    go.transform().SetPosition(at);
    auto& agent = go.AddComponent<NavMeshAgent>();
    agent.radius = 0.4f;
    agent.speed = 1.4f;
    go.AddComponent<TrafficObstacle>().radius = 0.4f;
    // Without a path the person gets no walker and stays standing where it was put.
    if (path) go.AddComponent<WaypointWalker>().path = Ref(path);
    go.AddComponent<Pedestrian>();
    return go;
  }
};

TEST_F(WalkersTest, PeopleWalkTheirPathsBothWaysAndStepAsideForEachOther) {
  Yard();
  WaypointPath& east = Path("East", {{-10, 0, 0}, {10, 0, 0}});
  // The two lines are only 0.2 m apart and each person has a radius of 0.4, so people who meet
  // have to step aside.
  WaypointPath& west = Path("West", {{10, 0, 0.2f}, {-10, 0, 0.2f}});
  std::vector<GameObject*> people = {&Person("A", {-10, 0, 0}, &east), &Person("B", {10, 0, 0.2f}, &west),
                                     &Person("C", {-8, 0, 0}, &east), &Person("D", {8, 0, 0.2f}, &west)};
  float closest = 1e9f;
  for (int i = 0; i < 60 * 30; ++i) {
    StepFrames(1);
    for (size_t p = 0; p < people.size(); ++p)
      for (size_t q = p + 1; q < people.size(); ++q) {
        Vector3 d = people[p]->transform().position() - people[q]->transform().position();
        d.y = 0;
        // Looks at all six pairs in each frame and keeps the nearest approach. The limit of 0.6 is
        // below the two radii together, 0.8, so brushing shoulders is accepted.
        closest = std::min(closest, d.magnitude());
      }
  }
  EXPECT_GT(closest, 0.6f) << "two people walked into each other";
  // In 30 s at 1.4 m/s a person covers about 42 m, roughly two lengths of the 20 m path, even with
  // some detours.
  for (GameObject* p : people) EXPECT_GE(p->GetComponent<WaypointWalker>()->reached, 2) << p->name;
}

TEST_F(WalkersTest, APedestrianRunsFromACarComingAtItAndFromTheHeroUpClose) {
  Yard();
  GameObject& walker = Person("Walker", {0, 0, 2.6f}, nullptr);
  auto& ped = *walker.GetComponent<Pedestrian>();
  // A car coming fast along the kerb it stands at (not in the car's lane, so it does not
  // brake).
  TrafficNode& a = Node("A", {-20, 0, -2});
  TrafficNode& b = Node("B", {20, 0, -2});
  a.LinkTo(b);
  // The road runs along +x, so right is -z and an offset of -2 puts the car on z = 0. It starts at
  // x = -12 and at 10 m/s passes the pedestrian after 1.2 s, 2.6 m to the side.
  TrafficVehicleAI& car = Car(a, b, -2, 8, 10);
  car.desiredSpeed = 10;
  StepSeconds(1.5);
  EXPECT_EQ(ped.fled, 1);
  // Walking speed was set to 1.4, so this shows the agent running.
  EXPECT_GT(walker.GetComponent<NavMeshAgent>()->speed, 4.0f);
  // Removes the threat so that the flight can run out before the second scare.
  car.gameObject().SetActive(false);
  StepSeconds(5);
  EXPECT_LE(ped.fleeing, 0.0f);
  // The hero walks right up to it.
  GameObject& hero = MakeObject("Hero");
  auto& body = hero.AddComponent<TrafficObstacle>();
  body.scary = true;
  // Placed beside wherever the walker has fled to, not beside its starting point.
  hero.transform().SetPosition(walker.transform().position() + Vector3{1, 0, 0});
  StepSeconds(0.5);
  // The count includes the escape from the car, so the hero adds exactly one.
  EXPECT_EQ(ped.fled, 2);
}

TEST_F(WalkersTest, AMoverRidesItsPathAtItsSpeedAndStopsOrTurnsAtTheEnd) {
  WaypointPath& path = Path("Route", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  GameObject& go = MakeObject("Van");
  auto& mover = go.AddComponent<WaypointMover>();
  mover.pathContainer = Ref(&path);
  mover.speed = 5;
  StepSeconds(1.0);
  EXPECT_NEAR(go.transform().position().x, 5.0f, 0.2f);
  EXPECT_GT(go.transform().forward().x, 0.99f);
  // The route is 10 + 10 = 20 m and takes 4 s at 5 m/s; by now 4.5 s have passed.
  StepSeconds(3.5);
  EXPECT_TRUE(mover.finished);
  EXPECT_NEAR(Vector3::Distance(go.transform().position(), {10, 0, 10}), 0.0f, 1e-3f);

  mover.loopType = WaypointMover::LoopType::PingPong;
  // Starts again from the first point although the mover had finished at the last one. Freezing it
  // straight away lets the next check see that restart at x = 0.
  mover.StartMove();
  mover.ChangeSpeed(0);  // a frozen mover stays put
  StepSeconds(1);
  EXPECT_NEAR(go.transform().position().x, 0.0f, 1e-3f);
  mover.ChangeSpeed(10);
  StepSeconds(3);  // to the end (20 m) and 10 m back
  EXPECT_FALSE(mover.finished);
  EXPECT_TRUE(mover.reversed);
  // After 30 m at 10 m/s it is back at the corner, {10, 0, 0}.
  EXPECT_NEAR(go.transform().position().x, 10.0f, 0.3f);
  EXPECT_NEAR(go.transform().position().z, 0.0f, 0.3f);
}

}  // namespace
