// The pilot's way across the city: routes over a street grid keep to the streets and the lane
// the traffic keeps to, take no detours and never set off the wrong way; the streets are read
// from the level's road network.
#include <gtest/gtest.h>

#include <cmath>

#include "app/pilot/path_follow.h"
#include "app/pilot/street_route.h"
#include "platform/level/level_components.h"
#include "tests/support/runtime_fixture.h"

using pilot::PlanRoute;
using pilot::Street;

namespace {

// Three streets each way, 10 m wide, 240 m long, as the career city lays them out.
std::vector<Street> Grid() {
  std::vector<Street> g;
  for (bool ns : {true, false})
    for (float at : {-60.0f, 0.0f, 60.0f}) g.push_back({ns, at, -120, 120, 5});
  return g;
}

bool OnAStreet(const std::vector<Street>& streets, Vector3 p) {
  for (const Street& s : streets) {
    const float across = s.northSouth ? p.x : p.z, along = s.northSouth ? p.z : p.x;
    if (std::abs(across - s.at) <= s.halfWidth && along >= s.from - 0.01f && along <= s.to + 0.01f) return true;
  }
  return false;
}

float Length(const std::vector<Vector3>& r) {
  float l = 0;
  for (size_t i = 1; i < r.size(); ++i) l += Vector3::Distance(r[i - 1], r[i]);
  return l;
}

struct RouteCase {
  const char* name;
  Vector3 from, heading, to;
  size_t maxPoints;  // start and goal included
};

TEST(PilotRoute, KeepsToTheStreetsWithoutDetours) {
  const std::vector<Street> grid = Grid();
  const RouteCase cases[] = {
      {"the car to the garage", {6, 0, -84}, {0, 0, 1}, {84, 0, 30}, 6},
      {"the bike to the finish", {-6, 0, -84}, {0, 0, 1}, {-84, 0, 60}, 5},
      {"along one street", {2.5f, 0, -80}, {0, 0, 1}, {2.5f, 0, 40}, 3},
      {"across the city's corners", {-100, 0, -100}, {1, 0, 0}, {100, 0, 100}, 6},
      {"facing away from a goal behind", {2.5f, 0, -30}, {0, 0, -1}, {2.5f, 0, 40}, 3},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Vector3> r = PlanRoute(grid, c.from, c.heading, c.to);
    ASSERT_GE(r.size(), 2u);
    EXPECT_LT(Vector3::Distance(r.front(), {c.from.x, 0, c.from.z}), 0.01f);
    EXPECT_LT(Vector3::Distance(r.back(), {c.to.x, 0, c.to.z}), 0.01f);
    EXPECT_LE(r.size(), c.maxPoints);
    for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_TRUE(OnAStreet(grid, r[i])) << "corner " << i;
    // Never longer than going round the block the city's way.
    const float manhattan = std::abs(c.to.x - c.from.x) + std::abs(c.to.z - c.from.z);
    EXPECT_LE(Length(r), manhattan + 20);
  }
}

TEST(PilotRoute, DrivesInTheRightHandLane) {
  // North up x = 0, then east along z = 0: the right of north is +x, of east is -z.
  const std::vector<Vector3> r = PlanRoute(Grid(), {0, 0, -100}, {0, 0, 1}, {110, 0, 0});
  ASSERT_GE(r.size(), 3u);
  const Vector3 corner = r[r.size() - 2];
  EXPECT_NEAR(corner.x, 2.5f, 0.01f);
  EXPECT_NEAR(corner.z, -2.5f, 0.01f);
  // Coming back west the lane is the other side.
  const std::vector<Vector3> back = PlanRoute(Grid(), {110, 0, 0}, {-1, 0, 0}, {0, 0, -100});
  ASSERT_GE(back.size(), 3u);
  EXPECT_NEAR(back[back.size() - 2].x, -2.5f, 0.01f);
}

TEST(PilotRoute, GoesStraightWhenNoStreetHelps) {
  // No streets at all, and a goal a short hop away inside a block.
  EXPECT_EQ(PlanRoute({}, {0, 0, 0}, {0, 0, 1}, {30, 0, 40}).size(), 2u);
  EXPECT_EQ(PlanRoute(Grid(), {-30, 0, -30}, {0, 0, 1}, {-25, 0, -20}).size(), 2u);
}

TEST(PilotRoute, KeepsToTheSideTheTrafficKeepsTo) {
  using Movers = std::vector<std::pair<Vector3, Vector3>>;
  const struct {
    const char* name;
    Movers movers;  // where each car is, and its velocity
    float side;
  } cases[] = {
      {"north up the right of x = 0", {{{2, 0, 10}, {0, 0, 10}}}, 1},
      {"north up the left of x = 0", {{{-2, 0, 10}, {0, 0, 10}}}, -1},
      {"west along the right of z = 0", {{{10, 0, 2}, {-10, 0, 0}}}, 1},
      {"east along the north side of z = 0", {{{10, 0, 2}, {10, 0, 0}}}, -1},
      {"most of them on the left", {{{-2, 0, 10}, {0, 0, 9}}, {{2, 0, -10}, {0, 0, -9}}, {{2, 0, 30}, {0, 0, 9}}}, -1},
      {"none on a street, or crossing it", {{{30, 0, 30}, {0, 0, 10}}, {{2, 0, 10}, {10, 0, 1}}}, 0},
      {"nobody moving", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pilot::KeptSide(Grid(), c.movers), c.side);
  }
  // Keeping left, the corner north then east is on the left of both ways.
  pilot::RouteOptions left;
  left.laneOffset = -2.5f;
  const std::vector<Vector3> r = PlanRoute(Grid(), {0, 0, -100}, {0, 0, 1}, {110, 0, 0}, left);
  ASSERT_GE(r.size(), 3u);
  EXPECT_NEAR(r[r.size() - 2].x, -2.5f, 0.01f);
  EXPECT_NEAR(r[r.size() - 2].z, 2.5f, 0.01f);
}

class RoadStreetsTest : public RuntimeTest {
 protected:
  RoadNode& Node(float x, float z, float width = 8) {
    GameObject& o = MakeObject("Node");
    o.transform().SetPosition({x, 0, z});
    auto& n = o.AddComponent<RoadNode>();
    n.width = width;
    return n;
  }
  static void Link(RoadNode& a, RoadNode& b) { a.next.push_back(Ref(&b)); }
};

// A chain of links along one line is one street (whichever way its links point); a slanting
// link is no street; a road elsewhere is another.
TEST_F(RoadStreetsTest, StraightRunsOfTheNetworkAreTheStreets) {
  RoadNode& a = Node(-60, -115);
  RoadNode& b = Node(-60, -30);
  RoadNode& c = Node(-60, 60);
  Link(a, b);
  Link(c, b);
  RoadNode& d = Node(-115, 60, 10);
  RoadNode& e = Node(115, 60, 10);
  Link(d, e);
  Link(e, Node(130, 80));  // slanting off the grid
  const std::vector<Street> s = pilot::RoadStreets(rt());
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[0].northSouth);
  EXPECT_FLOAT_EQ(s[0].at, -60);
  EXPECT_FLOAT_EQ(s[0].from, -115);
  EXPECT_FLOAT_EQ(s[0].to, 60);
  EXPECT_FLOAT_EQ(s[0].halfWidth, 4);
  EXPECT_FALSE(s[1].northSouth);
  EXPECT_FLOAT_EQ(s[1].at, 60);
  EXPECT_FLOAT_EQ(s[1].from, -115);
  EXPECT_FLOAT_EQ(s[1].to, 115);
  EXPECT_FLOAT_EQ(s[1].halfWidth, 5);
}

// A corner kilometres off (or not a number at all) is sampled coarser, never into millions of
// points or a count that overflows; the path still ends on it.
TEST(PathTrackerTest, AFarCornerIsSampledWithinBounds) {
  const float nan = std::nanf("");
  for (Vector3 far : {Vector3{1e6f, 0, 1e6f}, Vector3{1e9f, 0, -1e9f}, Vector3{nan, 0, 0}}) {
    pilot::PathTracker path({{0, 0, 0}, {0, 0, 5}, far}, 0.25f);
    EXPECT_LE(path.points().size(), 20000u + 21u);
    EXPECT_EQ(path.points()[20].z, 5.0f);  // the near piece keeps its quarter-metre samples
    if (!std::isnan(far.x)) {
      EXPECT_EQ(path.end().x, far.x);
    }
  }
}

}  // namespace
