// Raycasts, sweeps and overlaps: what they hit, layer masks, triggers.
#include "tests/physics/physics_fixture.h"

namespace {

class QueryTest : public PhysicsTest {
 protected:
  // A wall at z = 5 (0.5 thick), a trigger at z = 2, a ball on layer 8 at x = 3, a body's
  // compound of two boxes at x = -3.
  void SetUp() override {
    Box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
    Sphere("Ball", {3, 0, 0}, 0.5f).gameObject().layer = 8;
    auto& car = At("Car", {-3, 0, 0});
    car.AddComponent<Rigidbody>().isKinematic = true;
    auto& body = MakeObject("CarBody", &car.transform());
    body.AddComponent<BoxCollider>().size = {1, 1, 1};
    auto& roof = MakeObject("CarRoof", &car.transform());
    roof.transform().SetLocalPosition({0, 2, 0});
    roof.AddComponent<BoxCollider>().size = {1, 1, 1};
  }
};

TEST_F(QueryTest, RaycastTable) {
  struct Case {
    Vector3 origin, dir;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* hit;  // nullptr: nothing
    float distance;
  };
  const int all = Physics::AllLayers;
  const auto use = QueryTriggerInteraction::UseGlobal, ignore = QueryTriggerInteraction::Ignore;
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, Physics::kInfinity, all, use, "Zone", 1.5f},
      {{0, 0, 0}, {0, 0, 1}, Physics::kInfinity, all, ignore, "Wall", 4.75f},
      {{0, 0, 0}, {0, 0, 2}, 4.0f, all, ignore, nullptr, 0},  // the wall is past 4 m
      {{0, 0, 0}, {1, 0, 0}, 10.0f, all, use, "Ball", 2.5f},
      {{0, 0, 0}, {1, 0, 0}, 10.0f, ~(1 << 8), use, nullptr, 0},   // ball's layer masked out
      {{-3, 5, 0}, {0, -1, 0}, 10.0f, all, use, "CarRoof", 2.5f},  // a compound's part
      {{-3, 1.0f, 0}, {0, -1, 0}, 10.0f, all, use, "CarBody", 0.5f},
      {{0, 0, 5}, {0, 0, 1}, 10.0f, all, ignore, nullptr, 0},  // starts inside the wall
      {{0, 0, 0}, {0, 0, 0}, 10.0f, all, use, nullptr, 0},     // no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit ? c.hit : "nothing");
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(got, c.hit != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    Vector3 expected = c.origin + c.dir.normalized() * c.distance;
    EXPECT_NEAR((hit.point - expected).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(hit.normal, c.dir.normalized()), -1, 1e-3f);
  }
  RaycastHit roof;
  ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {0, -1, 0}, roof));
  EXPECT_EQ(roof.rigidbody, GameObject::Find("Car")->GetComponent<Rigidbody>());
  EXPECT_EQ(roof.transform, &GameObject::Find("Car")->transform());
  // "Ignore Raycast" is left out by default.
  GameObject::Find("Wall")->layer = 2;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3));
}

TEST_F(QueryTest, RaycastAllIsNearestFirst) {
  auto hits = Physics::RaycastAll({0, 0, -5}, {0, 0, 1}, 20);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "Zone");
  EXPECT_EQ(hits[1].collider->name(), "Wall");
  EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(QueryTest, OverlapTable) {
  struct Case {
    Vector3 at;
    float radius;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<std::string> found;
  };
  const auto use = QueryTriggerInteraction::UseGlobal, ignore = QueryTriggerInteraction::Ignore;
  const Case cases[] = {
      {{0, 0, 2}, 0.1f, Physics::AllLayers, use, {"Zone"}},
      {{0, 0, 2}, 0.1f, Physics::AllLayers, ignore, {}},
      {{0, 0, 3.6f}, 1.2f, Physics::AllLayers, use, {"Wall", "Zone"}},  // creation order
      {{0, 0, 3.8f}, 1.0f, Physics::AllLayers, use, {"Wall"}},          // 0.3 m short of the zone
      {{3, 0, 0}, 5.0f, 1 << 8, use, {"Ball"}},
      {{-3, 1, 0}, 0.6f, Physics::AllLayers, use, {"CarBody", "CarRoof"}},
      {{10, 10, 10}, 1.0f, Physics::AllLayers, use, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (Collider* col : Physics::OverlapSphere(c.at, c.radius, c.mask, c.triggers))
      names.push_back(col->name());
    EXPECT_EQ(names, c.found) << c.at.x << "," << c.at.y << "," << c.at.z << " r " << c.radius;
  }
  auto box = Physics::OverlapBox({0, 0, 4}, {0.1f, 0.1f, 1.0f});
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0]->name(), "Wall");
  // Turned a quarter about y, the same box reaches only 0.1 m along z: nothing.
  EXPECT_TRUE(
      Physics::OverlapBox({0, 0, 4}, {0.1f, 0.1f, 1.0f}, Quaternion::Euler(0, 90, 0)).empty());
}

TEST_F(QueryTest, SphereCastStopsAtTheSurface) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Wall");
  EXPECT_NEAR(hit.distance, 4.25f, 0.02f);
  EXPECT_NEAR(hit.point.z, 4.75f, 0.02f);
  // Starting inside the ball, the cast leaves it without hitting it.
  EXPECT_FALSE(Physics::SphereCast({3, 0, 0}, 0.1f, {1, 0, 0}, hit, 5, 1 << 8));
  // A standing capsule 2 m tall swept towards the wall, and one lying across the ball.
  ASSERT_TRUE(Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, 1}, hit, 20,
                                   Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Wall");
  EXPECT_NEAR(hit.distance, 4.25f, 0.02f);
  auto lying = Physics::OverlapCapsule({2, 0, 0}, {4, 0, 0}, 0.1f);
  ASSERT_EQ(lying.size(), 1u);
  EXPECT_EQ(lying[0]->name(), "Ball");
}

// Something moved in Update and looked for right after, as game code does.
struct MoveAndLook : Behaviour {
  float distance = -1;
  void Update() override {
    GameObject::Find("Ball")->transform().SetPosition({0, 0, 1});
    RaycastHit hit;
    if (Physics::Raycast({0, 0, -2}, {0, 0, 1}, hit, 10, 1 << 8)) distance = hit.distance;
  }
};

TEST_F(QueryTest, QueriesSeeWhatWasMovedThisFrame) {
  StepFrames(1);
  auto& look = MakeObject("Looker").AddComponent<MoveAndLook>();
  StepFrames(1, kStep);  // a fixed step, then Update
  EXPECT_NEAR(look.distance, 2.5f, 1e-3f);
  RaycastHit hit;
  auto& late = Box("Late", {0, 10, 0}, {1, 1, 1});
  EXPECT_TRUE(Physics::Raycast({0, 12, 0}, {0, -1, 0}, 5));  // made after the last step
  EXPECT_NEAR(late.bounds().max().y, 10.5f, 1e-4f);
  // Shape settings show from the next frame (or step) on.
  late.center = {0, 1, 0};
  late.size = {1, 2, 1};
  StepFrames(1);
  ASSERT_TRUE(Physics::Raycast({0, 14, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 12, 1e-3f);
  EXPECT_NEAR(late.bounds().center.y, 11, 1e-4f);
}

}  // namespace
