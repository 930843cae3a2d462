// Trigger and collision callbacks: order, counts, exits when a side leaves, layers.
#include "tests/physics/physics_fixture.h"

namespace {

TEST_F(PhysicsTest, TriggerEnterStayExitInOrder) {
  auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Log(zone.gameObject());
  auto& ball = Sphere("Ball", {-3, 0, 0}, 0.25f);
  auto& rb = Body(ball, false);
  Log(ball.gameObject());
  rb.SetVelocity({5, 0, 0});  // through the 2 m zone in about 0.5 s
  Steps(100);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Zone trigger-enter Ball");
  EXPECT_EQ(lines[1], "Ball trigger-enter Zone");
  EXPECT_EQ(lines[2], "Zone trigger-stay Ball");
  EXPECT_EQ(lines[lines.size() - 2], "Zone trigger-exit Ball");
  EXPECT_EQ(lines.back(), "Ball trigger-exit Zone");
  EXPECT_EQ(Count("Zone trigger-enter Ball"), 1);
  EXPECT_EQ(Count("Zone trigger-exit Ball"), 1);
  // Inside for (2 + 0.5) m at 5 m/s: about 25 steps, the first of them the enter.
  EXPECT_NEAR(Count("Zone trigger-stay Ball"), 24, 2);
  EXPECT_EQ(Count("Ball trigger-stay Zone"), Count("Zone trigger-stay Ball"));
}

// Deactivating, disabling or destroying either side while inside ends the contact at once.
TEST_F(PhysicsTest, LeavingSideGivesExitOnce) {
  for (const char* how : {"deactivate", "disable", "destroy"})
    for (bool zoneSide : {false, true}) {
      SCOPED_TRACE(std::string(how) + (zoneSide ? " zone" : " ball"));
      RestartRuntime();
      lines.clear();
      auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
      Log(zone.gameObject());
      auto& ball = Sphere("Ball", {0, 0, 0}, 0.25f);
      Body(ball, false);
      Log(ball.gameObject());
      Steps(3);
      ASSERT_EQ(Count("Zone trigger-enter Ball"), 1);
      Collider& leaving = zoneSide ? static_cast<Collider&>(zone) : ball;
      Collider& staying = zoneSide ? static_cast<Collider&>(ball) : zone;
      const std::string exit = staying.name() + " trigger-exit " + leaving.name();
      const std::string enter = staying.name() + " trigger-enter " + leaving.name();
      lines.clear();
      if (std::string(how) == "deactivate")
        leaving.gameObject().SetActive(false);
      else if (std::string(how) == "disable")
        leaving.set_enabled(false);
      else
        rt().Destroy(&leaving.gameObject());
      Steps(5);
      EXPECT_EQ(Count(exit), 1);
      // The one that stays hears nothing more of it (a destroy waits for the frame's end).
      std::vector<std::string> heard;
      for (auto& l : lines)
        if (l.rfind(staying.name() + " ", 0) == 0) heard.push_back(l);
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.back(), exit);
      if (std::string(how) != "destroy") {
        if (std::string(how) == "deactivate")
          leaving.gameObject().SetActive(true);
        else
          leaving.set_enabled(true);
        Steps(2);
        EXPECT_EQ(Count(enter), 1);
      }
    }
}

TEST_F(PhysicsTest, TwoTriggersOnOneObjectReportSeparately) {
  auto& zones = At("Zones", {0, 0, 0});
  auto& near = zones.AddComponent<SphereCollider>();
  near.radius = 1;
  near.isTrigger = true;
  auto& far = zones.AddComponent<SphereCollider>();
  far.radius = 3;
  far.isTrigger = true;
  Log(zones);
  auto& ball = Sphere("Ball", {-5, 0, 0}, 0.2f);
  Body(ball, false).SetVelocity({5, 0, 0});
  Steps(35);  // to x = -1.5: inside the far sphere only
  EXPECT_EQ(Count("Zones trigger-enter Ball"), 1);
  Steps(15);  // to x = 0: inside both
  EXPECT_EQ(Count("Zones trigger-enter Ball"), 2);
  Steps(80);  // gone past both
  EXPECT_EQ(Count("Zones trigger-exit Ball"), 2);
}

TEST_F(PhysicsTest, CollisionCallbacksCarryImpulseAndNormal) {
  auto& ground = Ground();
  Log(ground.gameObject());
  auto& ball = Sphere("Ball", {0, 2, 0}, 0.5f);
  auto& rb = Body(ball);
  rb.mass = 2;
  auto& log = Log(ball.gameObject());
  Steps(60);
  EXPECT_EQ(Count("Ball collision-enter Ground"), 1);
  EXPECT_EQ(Count("Ground collision-enter Ball"), 1);
  EXPECT_GT(Count("Ball collision-stay Ground"), 10);
  ASSERT_EQ(log.impulses.size(), 1u);
  // Falling 1.5 m: about 5.4 m/s, so the ground pushes up by roughly m v.
  EXPECT_GT(log.impulses[0].y, 2.0f);
  ASSERT_EQ(log.normals.size(), 1u);
  EXPECT_NEAR(log.normals[0].y, 1.0f, 0.05f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  rb.SetVelocity({0, 8, 0});
  Steps(10);
  EXPECT_EQ(Count("Ball collision-exit Ground"), 1);
  // Back on the ground and destroyed there: the ground hears the exit.
  Steps(100);
  rt().Destroy(&ball.gameObject());
  Steps(2);
  EXPECT_EQ(Count("Ground collision-exit Ball"), 2);
}

TEST_F(PhysicsTest, SceneLoadEndsContactsWithPersistentObjects) {
  auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  rt().DontDestroyOnLoad(zone.gameObject());
  Log(zone.gameObject());
  rt().LoadSceneWith("Level", 1, [](Runtime& r) {
    auto& crate = r.CreateObject("Crate");
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>().useGravity = false;
  });
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-enter Crate"), 1);
  rt().LoadSceneWith("Empty", 2, [](Runtime&) {});
  EXPECT_EQ(Count("Zone trigger-exit Crate"), 1);
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-exit Crate"), 1);
  EXPECT_EQ(zone.transform().position(), Vector3{});
}

TEST_F(PhysicsTest, TriggerOnABodyRidesWithIt) {
  auto& zone = Box("Zone", {0, -5, 0}, {4, 2, 4}, true);
  Log(zone.gameObject());
  auto& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  Body(ball);
  auto& sensor = MakeObject("Sensor", &ball.transform());
  auto& field = sensor.AddComponent<SphereCollider>();
  field.isTrigger = true;
  field.radius = 1;
  Log(ball.gameObject());
  Steps(40);  // falls about 3 m: the sensor reaches the zone first
  EXPECT_EQ(Count("Ball trigger-enter Zone"), 1);
  EXPECT_EQ(field.attachedRigidbody(), ball.gameObject().GetComponent<Rigidbody>());
  EXPECT_NEAR(field.bounds().center.y, ball.transform().position().y, 1e-4f);
}

TEST_F(PhysicsTest, IgnoredLayersNeitherCollideNorTrigger) {
  auto& ground = Ground();
  ground.gameObject().layer = 8;
  auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  zone.gameObject().layer = 8;
  Log(zone.gameObject());
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  auto& ball = Sphere("Ball", {0, 1, 0}, 0.5f);
  ball.gameObject().layer = 9;
  Body(ball);
  Steps(50);
  EXPECT_LT(ball.transform().position().y, -2.0f);  // fell through the ground
  EXPECT_EQ(Count("Zone trigger-enter Ball"), 0);
  Physics::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  // Back on top and resting, then moved to an ignored layer: it drops through at once.
  ball.transform().SetPosition({0, 0.5f, 0});
  ball.gameObject().GetComponent<Rigidbody>()->SetVelocity({});
  Steps(20);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  Physics::IgnoreLayerCollision(8, 10);
  ball.gameObject().layer = 10;
  Steps(50);
  EXPECT_LT(ball.transform().position().y, -2.0f);
}

TEST_F(PhysicsTest, KinematicBodiesMeetStaticTriggersButNotStaticSolids) {
  auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Log(zone.gameObject());
  auto& wall = Box("Wall", {0, 0, 3}, {2, 2, 0.5f});
  Log(wall.gameObject());
  auto& mover = Box("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto& rb = Body(mover);
  rb.isKinematic = true;
  for (int i = 0; i < 30; ++i) {
    rb.MovePosition({-3 + 0.2f * static_cast<float>(i + 1), 0, 0});
    Steps(1);
  }
  EXPECT_EQ(Count("Zone trigger-enter Mover"), 1);
  EXPECT_EQ(Count("Zone trigger-exit Mover"), 1);
  EXPECT_NEAR(mover.transform().position().x, 3.0f, 1e-4f);
  // A static trigger moved onto a kinematic body by its transform also counts.
  lines.clear();
  zone.transform().SetPosition({3, 0, 0});
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-enter Mover"), 1);
  // Kinematic against static solid: no contact callbacks.
  rb.MovePosition({0, 0, 3});
  Steps(3);
  for (auto& l : lines) EXPECT_EQ(l.find("collision"), std::string::npos) << l;
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOne) {
  Ground();
  auto& pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
  auto& krb = Body(pusher);
  krb.isKinematic = true;
  auto& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate);
  Log(crate.gameObject());
  Log(pusher.gameObject());
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    krb.MovePosition({-2 + 0.05f * static_cast<float>(i + 1), 0.5f, 0});
    Steps(1);
  }
  EXPECT_GT(crate.transform().position().x, 0.3f);
  // Kinematic against dynamic: both hear of it.
  EXPECT_EQ(Count("Crate collision-enter Pusher"), 1);
  EXPECT_EQ(Count("Pusher collision-enter Crate"), 1);
}

}  // namespace
