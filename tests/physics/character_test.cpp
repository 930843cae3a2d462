// The character controller: walls, steps, slopes, grounding, triggers.
#include "tests/physics/physics_fixture.h"

namespace {

class CharacterTest : public PhysicsTest {
 protected:
  // A character 2 m tall standing on the ground at `at` (its transform at its feet).
  CharacterController& Character(Vector3 at) {
    auto& o = At("Hero", at);
    auto& cc = o.AddComponent<CharacterController>();
    cc.center = {0, 1, 0};
    return cc;
  }
  // Moves `total` over `steps` frames, with a little gravity so it keeps to the ground.
  void Walk(CharacterController& cc, Vector3 total, int steps) {
    for (int i = 0; i < steps; ++i) {
      cc.Move(total / static_cast<float>(steps) + Vector3{0, -0.05f, 0});
      StepFrames(1);
    }
  }
  Vector3 Feet(CharacterController& cc) { return cc.transform().position(); }
};

TEST_F(CharacterTest, StandsOnTheGroundAndReportsIt) {
  Ground();
  auto& cc = Character({0, 0.5f, 0});
  EXPECT_FALSE(cc.isGrounded());
  for (int i = 0; i < 30; ++i) {
    cc.SimpleMove({});
    StepFrames(1);
  }
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Below);
  EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
}

TEST_F(CharacterTest, WalksOnLevelMeshesWhicheverWayTheirTrianglesFace) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    RestartRuntime();
    auto& floor = At("Floor", {0, 0, 0}).AddComponent<MeshCollider>();
    std::vector<int> tris = {0, 2, 1, 0, 3, 2};
    if (flipped) tris = {0, 1, 2, 0, 2, 3};
    floor.SetTriangles({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, tris);
    auto& cc = Character({0, 0.3f, 0});
    Walk(cc, {3, 0, 0}, 30);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(Feet(cc).y, 0, 0.05f);
    EXPECT_NEAR(Feet(cc).x, 3, 0.05f);
  }
}

TEST_F(CharacterTest, SlidesAlongAWallItIsPushedInto) {
  Ground();
  Box("Wall", {0, 1, 2}, {20, 2, 0.5f});
  auto& cc = Character({0, 0, 0});
  // Diagonally into the wall: stops at it and keeps going along it.
  Walk(cc, {3, 0, 3}, 30);
  Vector3 p = Feet(cc);
  EXPECT_NEAR(p.z, 2 - 0.25f - 0.5f, 0.06f);
  EXPECT_GT(p.x, 2.5f);
  EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Sides);
  // Straight into it: no way through.
  Walk(cc, {0, 0, 5}, 20);
  EXPECT_LT(Feet(cc).z, 1.3f);
}

TEST_F(CharacterTest, ClimbsStepsUpToItsStepOffset) {
  struct Case {
    float step;
    bool climbs;
  };
  for (const Case& c :
       {Case{0.2f, true}, Case{0.28f, true}, Case{0.45f, false}, Case{0.8f, false}}) {
    SCOPED_TRACE(c.step);
    RestartRuntime();
    Ground();
    Box("Step", {0, c.step / 2, 3}, {4, c.step, 2});  // its near face at z = 2
    auto& cc = Character({0, 0, 0});
    Walk(cc, {0, 0, 3}, 30);
    Vector3 p = Feet(cc);
    if (c.climbs) {
      EXPECT_NEAR(p.y, c.step, 0.05f);
      EXPECT_GT(p.z, 2.5f);
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_NEAR(p.y, 0, 0.05f);
      EXPECT_LT(p.z, 1.55f);
    }
  }
}

TEST_F(CharacterTest, WalksUpGentleSlopesButNotSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case& c : {Case{25, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    RestartRuntime();
    Ground();
    // A long ramp rising towards +z from z = 2.
    auto& ramp = At("Ramp", {0, 0, 2});
    ramp.transform().SetRotation(Quaternion::Euler(-c.degrees, 0, 0));
    auto& box = MakeObject("RampBox", &ramp.transform());
    box.transform().SetLocalPosition({0, -0.5f, 10});
    box.AddComponent<BoxCollider>().size = {6, 1, 20};
    auto& cc = Character({0, 0, 0});
    Walk(cc, {0, 0, 4}, 40);
    Vector3 p = Feet(cc);
    if (c.climbs) {
      EXPECT_GT(p.z, 3.5f);
      EXPECT_NEAR(p.y, (p.z - 2) * std::tan(c.degrees * Mathf::Deg2Rad), 0.25f);
    } else {
      EXPECT_LT(p.y, 0.35f);  // no higher than a step
      EXPECT_LT(p.z, 2.2f);
    }
  }
}

TEST_F(CharacterTest, TriggersSeeTheCharacter) {
  Log(Ground().gameObject());
  auto& zone = Box("Zone", {0, 1, 3}, {2, 2, 1}, true);
  Log(zone.gameObject());
  auto& cc = Character({0, 0, 0});
  Walk(cc, {0, 0, 3}, 15);
  EXPECT_EQ(Count("Zone trigger-enter Hero"), 1);
  Walk(cc, {0, 0, 3}, 15);
  EXPECT_EQ(Count("Zone trigger-exit Hero"), 1);
  // The trigger did not stop it, and the ground reports nothing of it.
  EXPECT_NEAR(Feet(cc).z, 6, 0.05f);
  cc.detectCollisions = false;
  Walk(cc, {0, 0, -3}, 15);
  EXPECT_EQ(Count("Zone trigger-enter Hero"), 2);
  for (auto& l : lines) EXPECT_EQ(l.rfind("Ground", 0), std::string::npos) << l;
}

TEST_F(CharacterTest, ACeilingStopsAJumpButNotAWalkBelowIt) {
  Ground();
  Box("Ceiling", {0, 2.2f, 0}, {10, 0.2f, 10});  // 0.1 m above the head
  auto& cc = Character({0, 0, 0});
  Walk(cc, {2, 0, 0}, 20);
  EXPECT_NEAR(Feet(cc).x, 2, 0.01f);
  EXPECT_FALSE(cc.collisionFlags() & CollisionFlags::Above);
  CollisionFlags f = cc.Move({0, 1, 0});
  EXPECT_TRUE(f & CollisionFlags::Above);
  EXPECT_LT(Feet(cc).y, 0.15f);
  // The walking controller's head check: a ray up from the capsule's centre sees the
  // ceiling, not the capsule it starts in.
  RaycastHit hit;
  Vector3 centre = cc.transform().position() + cc.center;
  ASSERT_TRUE(Physics::Raycast(centre, Vector3::up(), hit, cc.height * 0.5f * 1.1f));
  EXPECT_EQ(hit.collider->name(), "Ceiling");
}

TEST_F(CharacterTest, PlacedIntoAWallItComesOut) {
  Ground();
  Box("Wall", {0, 1, 0}, {4, 2, 1});
  auto& cc = Character({0, 0, 0.8f});  // half a metre inside the wall's back face
  cc.Move({0, -0.01f, 0});
  EXPECT_GT(Feet(cc).z, 0.5f + 0.5f - 0.02f);
}

}  // namespace
