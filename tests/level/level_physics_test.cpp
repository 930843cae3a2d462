// The colliders a level is given: the same parts as the drawn models, zones as triggers.
#include <gtest/gtest.h>

#include "platform/level/level_builder.h"
#include "platform/level/level_components.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/runtime_fixture.h"

namespace {
using LevelPhysicsTest = RuntimeTest;

constexpr const char* kCourse = R"({
  "ground": {"size": [40, 40]},
  "objects": [
    {"name": "Wall", "shape": "box", "size": [10, 3, 1], "position": [0, 1.5, 8], "layer": 4},
    {"name": "Ramp", "model": "ramp", "position": [10, 0, 0], "collider": "mesh"},
    {"name": "Tree", "model": "tree", "position": [-10, 0, 0], "collider": "parts"},
    {"name": "Bench", "model": "bench", "position": [-10, 0, 10], "collider": "none"},
    {"name": "Crate", "model": "crate", "position": [0, 2, -5], "mass": 10}
  ],
  "zones": [{"name": "Goal", "tag": "Finish", "position": [0, 1, 3], "size": [4, 2, 2], "log": true}]
})";

TEST_F(LevelPhysicsTest, CollidersComeFromTheDrawnParts) {
  LevelData level = ParseLevelText(kCourse, "course.json");
  ASSERT_TRUE(level.ok) << level.error;
  BuildLevel(rt(), level);
  StepFrames(1);

  BoxCollider* wall = GameObject::Find("Wall")->GetComponent<BoxCollider>();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->size, Vector3(10, 3, 1));
  EXPECT_EQ(wall->gameObject().layer, 4);
  EXPECT_NE(GameObject::Find("Ramp")->GetComponent<MeshCollider>(), nullptr);
  EXPECT_EQ(GameObject::Find("Bench")->GetComponentInChildren<Collider>(), nullptr);
  // A collider per part for the tree: its trunk a box, its crowns spheres.
  EXPECT_NE(GameObject::Find("Trunk")->GetComponent<BoxCollider>(), nullptr);
  EXPECT_NE(GameObject::Find("Crown")->GetComponent<SphereCollider>(), nullptr);
  Collider* goal = GameObject::Find("Goal")->GetComponent<BoxCollider>();
  ASSERT_NE(goal, nullptr);
  EXPECT_TRUE(goal->isTrigger);

  struct Ray {
    Vector3 from;
    bool hits;
    float y;
  } rays[] = {
      {{5, 10, -10}, true, 0},        // the ground
      {{0, 10, 8}, true, 3},          // the wall's top
      {{10, 10, 0}, true, 0.8f},      // the middle of the ramp's slope
      {{-10, 10, 10.05f}, true, 0},   // through the bench, which has no collider
      {{30, 10, 30}, false, 0},       // off the ground's edge
  };
  for (const auto& r : rays) {
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(r.from, Vector3::down(), hit, 100, ~0,
                               QueryTriggerInteraction::Ignore),
              r.hits)
        << r.from.x << "," << r.from.z;
    if (r.hits) {
      EXPECT_NEAR(hit.point.y, r.y, 0.2f) << r.from.x << "," << r.from.z;
    }
  }

  // The loose crate falls onto the ground and rests there.
  StepSeconds(2);
  EXPECT_NEAR(GameObject::Find("Crate")->transform().position().y, 0, 0.1f);
}

TEST_F(LevelPhysicsTest, AZoneCountsAndLogsWhoEnters) {
  BuildLevel(rt(), ParseLevelText(kCourse, "course.json"));
  GameObject& hero = MakeObject("Hero");
  hero.transform().SetPosition({0, 0.05f, -2});
  auto& body = hero.AddComponent<CharacterController>();
  body.height = 1.8f;
  body.radius = 0.3f;
  body.center = {0, 0.9f, 0};
  Zone* goal = GameObject::Find("Goal")->GetComponent<Zone>();
  // Walk forward through the zone and out the other side, a step a physics tick.
  for (int i = 0; i < 160; ++i) {
    body.Move({0, -0.05f, 0.05f});
    StepFrames(1);
    if (i == 100) {
      EXPECT_EQ(goal->occupants, 1);
    }
  }
  EXPECT_GT(hero.transform().position().z, 5.5f);
  EXPECT_EQ(goal->entered, 1);
  EXPECT_EQ(goal->occupants, 0);
  EXPECT_EQ(goal->lastEntered, "Hero");
  EXPECT_EQ(LogCount("zone Goal entered by Hero"), 1);
}
}  // namespace
