// Rigid bodies: forces, explosions, continuous detection, teleports, constraints, sleep.
#include "tests/physics/physics_fixture.h"

namespace {

// At 300 m/s the bullet's positions at the ends of steps are z = 6, 12, 18 and so on, while the
// wall fills only 9.9 to 10.1. No end position touches it, so a mode that looks only there lets
// the bullet through. The other three must catch the crossing between 6 and 12.
TEST_F(PhysicsTest, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
  struct Case {
    CollisionDetectionMode mode;
    bool stopped;
  };
  for (const Case& c : {Case{CollisionDetectionMode::Discrete, false},
                        Case{CollisionDetectionMode::Continuous, true},
                        Case{CollisionDetectionMode::ContinuousDynamic, true},
                        Case{CollisionDetectionMode::ContinuousSpeculative, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each mode gets a fresh runtime, so the wall and bullet of the previous case are not in this
    // one's path.
    RestartRuntime();
    Box("Wall", {0, 0, 10}, {4, 4, 0.2f});
    auto& bullet = Sphere("Bullet", {0, 0, 0}, 0.05f);
    auto& rb = Body(bullet, false);
    rb.collisionDetectionMode = c.mode;
    rb.SetVelocity({0, 0, 300});  // 6 m a step
    Steps(10);
    EXPECT_EQ(bullet.transform().position().z < 10, c.stopped) << bullet.transform().position().z;
  }
}

TEST_F(PhysicsTest, ExplosionFallsOffWithDistance) {
  std::vector<Rigidbody*> bodies;
  for (float x : {1.0f, 2.0f, 4.0f, 6.0f}) {
    auto& rb = Body(Sphere("Crate" + std::to_string(static_cast<int>(x)), {x, 0, 0}, 0.25f), false);
    bodies.push_back(&rb);
  }
  // No step runs in this test: the impulses must show in velocity() as soon as the calls return.
  // The expected 8 m/s at 1 m also fixes how distance is measured, to the body's centre. Measured
  // to the sphere's near side at 0.75 m, it would be 8.5.
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  float last = 1e9f;
  // The fourth body is left out because it lies beyond the radius and has its own check for zero.
  // The large starting value of last lets the first comparison pass.
  for (size_t i = 0; i < 3; ++i) {
    Vector3 v = bodies[i]->velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_LT(v.x, last);
    last = v.x;
  }
  // Linear: at 1 m of 5, 0.8 of the force; at 4 m, 0.2; past the radius nothing.
  EXPECT_NEAR(bodies[0]->velocity().x, 8.0f, 1e-3f);
  EXPECT_NEAR(bodies[2]->velocity().x, 2.0f, 1e-3f);
  EXPECT_EQ(bodies[3]->velocity(), Vector3{});
  // The upwards modifier lifts the push.
  bodies[3]->AddExplosionForce(10, {6, 0, -1}, 0, 1, ForceMode::Impulse);
  // Radius 0 cannot mean a reach of nothing here, since the blast is 1 m away and must still push.
  // The blast is level with the body, so the upward speed can come only from the modifier of 1.
  EXPECT_GT(bodies[3]->velocity().y, 1.0f);
}

// Each force mode's velocity after one 0.02 s step, for a body of mass 2 pushed by 10 along x.
struct ForceCase {
  ForceMode mode;
  float expected;
};
// Force and Impulse divide by the mass, the other two ignore it; Force and Acceleration act over
// the step, the other two at once. So 10 on a mass of 2 gives 0.1, 0.2, 5 and 10 m/s.
const ForceCase kForceCases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f},
                                 {ForceMode::Acceleration, 10 * 0.02f},
                                 {ForceMode::Impulse, 5}, {ForceMode::VelocityChange, 10}};

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirNamesSay) {
  for (const ForceCase& c : kForceCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RestartRuntime();
    auto& rb = Body(Sphere("Ball", {0, 0, 0}, 0.5f), false);
    rb.mass = 2;
    rb.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f);
    // The step changes velocity first and then moves the body with the new value. An impulse gives
    // 5 m/s and so 0.1 m in this very step; moving with the old velocity would leave the body at
    // 0.
    EXPECT_NEAR(rb.transform().position().x, c.expected * kStep, 1e-3f);
  }
}

// The axe's throw: held kinematic in the hand, then let go and pushed in the same frame.
TEST_F(PhysicsTest, AForceInTheFrameABodyTurnsDynamicMovesIt) {
  for (const ForceCase& c : kForceCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RestartRuntime();
    auto& rb = Body(Sphere("Axe", {0, 0, 0}, 0.5f), false);
    rb.mass = 2;
    rb.isKinematic = true;
    // These steps run the body as kinematic in the world first, so the next line switches a live
    // body instead of setting up a new one. The expectations are those of a body that was dynamic
    // throughout: the force must not be lost to the switch.
    Steps(2);
    rb.isKinematic = false;
    rb.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f);
    EXPECT_NEAR(rb.transform().position().x, c.expected * kStep, 1e-3f);
  }
}

TEST_F(PhysicsTest, ForcesOnABodyStillBeingBuiltCarryIntoTheWorld) {
  auto prefab = MakePrefab("Shell", [](GameObject& root) {
    root.AddComponent<SphereCollider>();
    auto& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.mass = 2;
    rb.AddForce({0, 0, 10}, ForceMode::Impulse);  // before its OnEnable
  });
  auto& shell = rt().Instantiate(prefab);
  // The impulse given during building is already visible before the first step: 10 / 2 = 5 m/s.
  // Ten steps of 0.02 s then carry the shell 1 m.
  EXPECT_NEAR(shell.GetComponent<Rigidbody>()->velocity().z, 5, 1e-4f);
  Steps(10);
  EXPECT_NEAR(shell.transform().position().z, 1, 1e-3f);
}

TEST_F(PhysicsTest, GameCodeTeleportsAndBodiesDriveTheirTransforms) {
  Ground();
  auto& ball = Sphere("Ball", {0, 5, 0}, 0.5f);
  auto& rb = Body(ball);
  Steps(10);
  float y = ball.transform().position().y;
  EXPECT_LT(y, 5.0f);
  EXPECT_NEAR(rb.position().y, y, 1e-5f);
  ball.transform().SetPosition({10, 3, 0});
  // Moving the transform does not stand in for clearing the speed. After ten steps of falling the
  // ball has about 2 m/s, which would drop it 0.04 m in the next step and break the 0.02 tolerance
  // below. From rest it drops about 0.004 m.
  rb.SetVelocity({});
  Steps(1);
  EXPECT_NEAR(ball.transform().position().x, 10, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, 3, 0.02f);
  Steps(250);  // at rest for two seconds: asleep
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(rb.IsSleeping());
  rb.AddForce({0, 100, 0}, ForceMode::Impulse);
  // The impulse wakes the body at once, without waiting for a step.
  EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(PhysicsTest, ConstraintsAndGravitySettingsApplyNextStep) {
  auto& rb = Body(Box("Crate", {0, 10, 0}, {1, 1, 1}));
  rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb.SetVelocity({1, 5, 0});
  rb.SetAngularVelocity({0, 3, 0});
  Steps(10);
  EXPECT_NEAR(rb.transform().position().y, 10, 1e-4f);
  EXPECT_NEAR(rb.transform().position().x, 0.2f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(rb.rotation(), {}), 0, 0.01f);
  // Lifting the constraints must not release motion held back while they applied. With gravity off
  // and velocity cleared, the crate has to stay at 10.
  rb.constraints = RigidbodyConstraints::None;
  rb.useGravity = false;
  rb.SetVelocity({});
  Steps(10);
  EXPECT_NEAR(rb.transform().position().y, 10, 1e-4f);
  rb.useGravity = true;
  Physics::SetGravity({0, -20, 0});
  Steps(10);
  // Ten steps at 20 m/s² give about 4 m/s. Under the default gravity it would be only about 2, so
  // the bound shows that the new setting took effect.
  EXPECT_LT(rb.velocity().y, -3.5f);
}

// The helicopter's spawn: stopped, kinematic, switched off, moved, on, dynamic again.
TEST_F(PhysicsTest, BodyParkedKinematicWhileMovedFallsFromItsNewPlace) {
  Ground();
  auto& heli = Box("Helicopter", {0, 5, 0}, {2, 1, 4});
  auto& rb = Body(heli);
  rb.SetVelocity({3, 0, 0});
  rb.SetAngularVelocity({0, 2, 0});
  Steps(5);
  rb.SetVelocity({});
  rb.SetAngularVelocity({});
  rb.isKinematic = true;
  // The move happens while the object is inactive, so the body must take up the new pose when it
  // is switched on again, not the one it had when it left.
  heli.gameObject().SetActive(false);
  heli.transform().SetPositionAndRotation({20, 10, 0}, {});
  heli.gameObject().SetActive(true);
  Steps(5);
  EXPECT_NEAR(heli.transform().position().y, 10, 1e-4f);  // held while kinematic
  rb.isKinematic = false;
  Steps(150);
  // Still at x = 20 after the fall: nothing of the earlier 3 m/s came back when the body turned
  // dynamic.
  EXPECT_NEAR(heli.transform().position().x, 20, 0.01f);
  EXPECT_NEAR(heli.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity().magnitude(), 0, 0.05f);
}

TEST_F(PhysicsTest, BodyAddedToAStaticColliderTakesItOverAndGivesItBack) {
  Ground();
  auto& crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
  Steps(5);
  EXPECT_EQ(crate.attachedRigidbody(), nullptr);
  EXPECT_NEAR(crate.transform().position().y, 3, 1e-5f);
  auto& rb = Body(crate);
  Steps(100);
  EXPECT_EQ(crate.attachedRigidbody(), &rb);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  // Only the Rigidbody component is destroyed; the crate and its collider stay, and the steps
  // after it let the collider become static again.
  rt().Destroy(&rb);
  Steps(5);
  EXPECT_EQ(crate.attachedRigidbody(), nullptr);
  // Static again: another body lands on it.
  auto& ball = Sphere("Ball", {0, 3, 0}, 0.5f);
  Body(ball);
  Steps(100);
  // The crate's top is at 1 m and the ball's radius is 0.5, so a ball resting on it has its centre
  // at 1.5. Had the collider gone with the body, it would rest at 0.5.
  EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, FrictionStopsASlidingBoxAsTheEngineDefaultDoes) {
  Ground();
  auto& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto& rb = Body(crate);
  // The box settles first, so it slides with its ground contact already made.
  Steps(10);
  rb.SetVelocity({3, 0, 0});
  Steps(100);
  // Friction 0.6 stops it from 3 m/s in v² / (2 μ g) = 0.76 m.
  EXPECT_NEAR(crate.transform().position().x, 0.76f, 0.1f);
}

TEST_F(PhysicsTest, PointVelocityIncludesSpin) {
  auto& rb = Body(Sphere("Wheel", {0, 0, 0}, 0.5f), false);
  rb.SetAngularVelocity({0, 0, 2});
  rb.SetVelocity({1, 0, 0});
  Vector3 top = rb.GetPointVelocity({0, 0.5f, 0});
  EXPECT_NEAR(top.x, 0, 1e-4f);  // 1 m/s forward, spin 2 rad/s: the top goes back by 1
  // At the bottom the spin adds to the forward motion: 1 + 2 * 0.5 = 2.
  EXPECT_NEAR(rb.GetPointVelocity({0, -0.5f, 0}).x, 2, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirParentsBody) {
  Ground();
  auto& cart = At("Cart", {0, 2, 0});
  // The cart has a body but no collider of its own; the spheres added to its children afterwards
  // have to find it through their parent.
  auto& rb = cart.AddComponent<Rigidbody>();
  auto& left = MakeObject("Left", &cart.transform());
  left.transform().SetLocalPosition({-1, 0, 0});
  left.AddComponent<SphereCollider>().radius = 0.5f;
  auto& right = MakeObject("Right", &cart.transform());
  right.transform().SetLocalPosition({1, 0, 0});
  auto& rightBall = right.AddComponent<SphereCollider>();
  rightBall.radius = 0.5f;
  Log(cart);
  Steps(100);
  EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(rightBall.attachedRigidbody(), &rb);
  // Contacts of parts reach the body's object too.
  EXPECT_EQ(Count("Cart collision-enter Ground"), 2);
  EXPECT_NEAR(rightBall.bounds().center.x, 1, 0.05f);
  // One part goes: the cart swings about the other, still on the ground; the ground hears
  // the exit of the part that went.
  rt().Destroy(&right);
  Steps(150);
  EXPECT_EQ(Count("Cart collision-exit Ground"), 1);
  EXPECT_NEAR(left.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(rb.GetComponentInChildren<SphereCollider>()->name(), "Left");
}

TEST_F(PhysicsTest, MeshCollidersHoldBodiesAndCheckTheirInput) {
  auto& floor = At("Floor", {0, 0, 0}).AddComponent<MeshCollider>();
  // Ten indices: two good triangles, then 0, 9, 1, which names a vertex that does not exist, then
  // a lone 2. The last two are dropped and reported, which leaves six indices.
  floor.SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                     {0, 2, 1, 0, 3, 2, 0, 9, 1, 2});
  EXPECT_TRUE(LogContains("is not a multiple of 3"));
  EXPECT_TRUE(LogContains("1 triangles index past the 4 vertices"));
  EXPECT_EQ(floor.triangles().size(), 6u);
  auto& ball = Sphere("Ball", {0, 2, 0}, 0.5f);
  Body(ball);
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  RaycastHit hit;
  // The point x = z = 3 is clear of the ball and lies on the diagonal shared by both triangles, so
  // the ray must not slip through the seam.
  ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &floor);
  EXPECT_NEAR(hit.distance, 5, 1e-3f);
  EXPECT_NEAR(floor.bounds().size().x, 10, 1e-4f);
}

TEST_F(PhysicsTest, LayerNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  EXPECT_EQ(LayerMask::NameToLayer("CityBuilding"), -1);
  EXPECT_TRUE(Physics::SetLayerName(9, "CityBuilding"));
  // Refused in turn: a layer that already has a built-in name, a name already used by layer 9, and
  // an index past the last layer, 31.
  EXPECT_FALSE(Physics::SetLayerName(2, "Mine"));
  EXPECT_FALSE(Physics::SetLayerName(10, "CityBuilding"));
  EXPECT_FALSE(Physics::SetLayerName(32, "Far"));
  // A name that no layer has adds no bit, so the mask is 1 + 512 = 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "CityBuilding", "Nowhere"}), 1 | (1 << 9));
}

}  // namespace

namespace {
TEST_F(PhysicsTest, NumbersThatAreNotNumbersNeverReachTheWorld) {
  Ground();
  auto& ball = Sphere("Ball", {0, 2, 0}, 0.5f);
  auto& rb = Body(ball);
  const float nan = std::nanf(""), inf = INFINITY;
  rb.SetVelocity({nan, 0, 0});
  rb.AddForce({0, inf, 0});
  rb.AddExplosionForce(nan, {0, 0, 0}, 5);
  rb.MovePosition({0, nan, 0});
  // One message for each of the four calls above, so each of them checks its own input.
  EXPECT_EQ(LogCount("the value is not a finite number; ignored"), 4);
  // Pushed past what floats hold: reset where its transform was, at rest.
  rb.AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
  // Each push is finite and passes the input check, but their sum, 6e38, is above the largest
  // float, about 3.4e38. The overflow can be caught only in the motion itself.
  rb.AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_TRUE(LogContains("its motion stopped being a number; reset"));
  // A transform set to NaN by game code leaves the body where it was.
  auto& crate = Box("Crate", {5, 0.5f, 0}, {1, 1, 1});
  // This step brings the crate into the world with a valid pose, so there is one to keep when the
  // NaN arrives.
  Steps(1);
  crate.transform().SetPosition({nan, 0, 0});
  Steps(1);
  EXPECT_TRUE(LogContains("\"Crate\": its transform is not a finite pose"));
  auto& size = Box("Odd", {-5, 0.5f, 0}, {nan, 1, 1});
  (void)size;
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);  // the world still works
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({-5, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Odd");  // a unit box
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}
}  // namespace
