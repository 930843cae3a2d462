// What the builder makes of level data: drawn models, named places, paths, roads, nav mesh.
#include <gtest/gtest.h>

#include "platform/level/level_builder.h"
#include "platform/level/level_components.h"
#include "platform/render/render.h"
#include "tests/support/runtime_fixture.h"

namespace {
using LevelBuilderTest = RuntimeTest;

// The objects differ in how they meet the nav mesh: the shed is marked blocking, the deck is fixed
// with its top at y 1, and the crate has a mass. Moving or resizing one means adjusting the probes
// in the test below.
constexpr const char* kYard = R"({
  "ground": {"size": [40, 30]},
  "objects": [
    {"name": "Shed", "model": "house", "position": [10, 0, 5], "navigation": "blocking"},
    {"name": "Step", "shape": "box", "size": [4, 0.3, 4], "position": [0, 0.15, 4], "tag": "Stairs"},
    {"name": "Deck", "shape": "box", "size": [6, 1, 6], "position": [-8, 0.5, 8]},
    {"name": "Crate", "model": "crate", "position": [3, 0, 0], "mass": 20}
  ],
  "spawns": [{"name": "PlayerSpawn", "position": [0, 0, -10], "yaw": 180}],
  "zones": [{"name": "Goal", "tag": "Finish", "position": [0, 1, 10], "size": [4, 2, 4], "log": true}],
  "paths": [{"name": "Waypoints", "points": [[0, 0, 0], [5, 0, 0], [5, 0, 5]], "loop": true}],
  "roads": {"nodes": [{"name": "A", "position": [-10, 0, 0], "next": ["B"]},
                      {"name": "B", "position": [10, 0, 0]}]}
})";

TEST_F(LevelBuilderTest, TheDataBecomesNamedObjectsModelsAndANavMesh) {
  LevelData level = ParseLevelText(kYard, "yard.json");
  ASSERT_TRUE(level.ok) << level.error;
  GameObject& root = BuildLevel(rt(), level);
  StepFrames(1);
  ASSERT_NE(root.GetComponent<Level>(), nullptr);
  EXPECT_TRUE(root.GetComponent<Level>()->navMeshBaked);

  GameObject* shed = GameObject::Find("Shed");
  ASSERT_NE(shed, nullptr);
  EXPECT_GE(shed->GetComponentsInChildren<Renderer>().size(), 4u);  // the house's parts
  GameObject* step = GameObject::Find("Step");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->tag, "Stairs");
  EXPECT_EQ(step->GetComponent<Renderer>()->localSize(), Vector3(4, 0.3f, 4));

  GameObject* spawn = GameObject::Find("PlayerSpawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->transform().position(), Vector3(0, 0, -10));
  // Rotations are compared by the angle between them, since one turn can be written as different
  // Euler angles or as a quaternion of either sign.
  EXPECT_LT(Quaternion::Angle(spawn->transform().rotation(), Quaternion::Euler(0, 180, 0)), 0.01f);

  GameObject* goal = GameObject::Find("Goal");
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->tag, "Finish");
  ASSERT_NE(goal->GetComponent<Zone>(), nullptr);
  EXPECT_EQ(goal->GetComponent<Zone>()->zoneName, "Goal");

  GameObject* path = GameObject::Find("Waypoints");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(path->GetComponent<Route>(), nullptr);
  // The path loops, yet its points stay the three from the file; the first is not repeated at the
  // end.
  EXPECT_EQ(path->GetComponent<Route>()->points(),
            (std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}));

  RoadNode* a = GameObject::Find("A")->GetComponent<RoadNode>();
  ASSERT_EQ(a->next.size(), 1u);
  // The file gives the next node by name, and the builder has turned that name into a reference to
  // the node itself.
  EXPECT_EQ(a->next[0]->gameObject().name, "B");

  // The nav mesh is the walkable static geometry: the ground and the deck, not the shed's
  // roof (blocking) nor the crate (it moves).
  struct Probe {
    Vector3 at;
    // The reach is kept short so that a probe cannot find the ground below the surface it asks
    // about: the crate's probe at height 1.1 with a reach of 0.5 stops at 0.6, well above y 0.
    float reach;
    bool found;
    // This is compared only when found is true; in the other rows it is a filler.
    float y;
  } probes[] = {
      {{-10, 0.3f, -10}, 0.5f, true, 0},  // open ground
      {{-8, 1.2f, 8}, 0.4f, true, 1},     // on the deck
      {{10, 3.6f, 5}, 1.0f, false, 0},    // the shed's roof
      {{3, 1.1f, 0}, 0.5f, false, 0},     // the crate's top
  };
  for (const auto& p : probes) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(p.at, hit, p.reach, NavMesh::AllAreas), p.found)
        << p.at.x << "," << p.at.y << "," << p.at.z;
    if (p.found) {
      // The margin allows for a baked surface that does not lie exactly on the geometry.
      EXPECT_NEAR(hit.position.y, p.y, 0.25f);
    }
  }
}

// A bad file still gives a level the game can run on.
TEST_F(LevelBuilderTest, TheFallbackIsABareGroundWithANavMesh) {
  // The parse fails, and its result goes to BuildLevel without a check of ok, as a caller may do:
  // the level data then holds just the fallback ground.
  LevelData level = ParseLevelText("{ broken", "broken.json");
  GameObject& root = BuildLevel(rt(), level);
  StepFrames(2);
  // The failure stays readable on the built level, so a caller can tell the fallback from a real
  // one.
  EXPECT_FALSE(root.GetComponent<Level>()->ok);
  ASSERT_NE(GameObject::Find("Ground"), nullptr);
  EXPECT_NE(GameObject::Find("Ground")->GetComponent<Renderer>(), nullptr);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({5, 0.2f, 5}, hit, 0.5f, NavMesh::AllAreas));
}
}  // namespace

namespace {
// The bundled sandbox loads without a complaint and bakes.
TEST_F(LevelBuilderTest, TheSandboxLoadsCleanAndBakes) {
  LevelData level = LoadLevel(LevelFile("sandbox"));
  ASSERT_TRUE(level.ok) << level.error;
  // Any line logged while loading fails the test, even a warning that leaves the level ok. The
  // loop runs before BuildLevel, so messages from building are not counted.
  for (const LogLine& l : LogLines()) ADD_FAILURE() << l.text;
  GameObject& root = BuildLevel(rt(), level);
  EXPECT_TRUE(root.GetComponent<Level>()->navMeshBaked);
  ASSERT_NE(level.FindZone("Goal"), nullptr);
  NavMeshHit hit;
  // The probes use fixed places in the sandbox file, so moving its start or its deck means
  // changing them too.
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, -20}, hit, 1, NavMesh::AllAreas));  // the start
  EXPECT_TRUE(NavMesh::SamplePosition({8, 1.8f, -10}, hit, 0.5f, NavMesh::AllAreas));  // the deck
}
}  // namespace
