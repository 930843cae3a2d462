// Mission objects: the checkpoint chain and its arrow, dropped pick-ups, sound buttons.
#include "career/mission_objects.h"
#include "platform/physics/collider.h"
#include "tests/career/career_fixture.h"

namespace {

// Three triggers are registered in order with no arrow target set by the test. One frame lets the
// controller open the chain, and each entry must then hand over to the next checkpoint.
TEST_F(CareerTest, TheCheckpointChainMovesTheArrowAlongAndEndsAtTheLast) {
  auto& controller = MakeObject("Chain").AddComponent<CheckpointController>();
  std::vector<Checkpoint*> points;
  for (int i = 0; i < 3; ++i) {
    GameObject& o = MakeObject("Checkpoint" + std::to_string(i));
    o.transform().SetPosition({10.0f * (i + 1), 0, 0});
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    points.push_back(&o.AddComponent<Checkpoint>());
    controller.CheckpointsList.push_back(Ref(points.back()));
  }
  GameObject& arrow = MakeObject("Arrow");
  controller.Arrow = Ref(&arrow.AddComponent<LookAtTargetController>());
  // The start-up state exists only after a frame has run: first checkpoint active, second one off,
  // arrow aimed at the first.
  StepFrames(1);
  EXPECT_TRUE(points[0]->gameObject().activeSelf());
  EXPECT_FALSE(points[1]->gameObject().activeSelf());
  EXPECT_EQ(controller.Arrow->Target.get(), &points[0]->gameObject());
  for (int i = 0; i < 3; ++i) {
    Collider& anyone = MakeObject("Car").AddComponent<BoxCollider>();
    // The handler is called directly, so no physics overlap is needed.
    points[i]->OnTriggerEnter(anyone);
  }
  // After three entries the id equals the list size, one past the last index 2.
  EXPECT_EQ(controller.CheckpointId, 3);
  EXPECT_EQ(LogCount("Activate"), 3);
  EXPECT_FALSE(points[2]->gameObject().activeSelf());
  EXPECT_FALSE(arrow.activeSelf());
}

TEST_F(CareerTest, ADroppedPickUpIsLiftedAndSwitchesItselfOffAfterItsTime) {
  GameObject& pick = MakeObject("Pickup");
  // Kept inactive so that enabling it later already sees destroyTime 5.
  pick.SetActive(false);
  pick.transform().SetPosition({3, 2, 4});
  pick.AddComponent<DropItemTimer>().destroyTime = 5;
  pick.SetActive(true);
  EXPECT_TRUE(LogContains("<color=green>Pickup Spawned/Enabled</color>"));
  EXPECT_EQ(pick.transform().position().y, 20.5f);
  EXPECT_EQ(pick.transform().position().x, 3);
  // 4.9 s leaves it active; 0.2 s more makes 5.1 s, past the limit.
  StepSeconds(4.9);
  EXPECT_TRUE(pick.activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(pick.activeSelf());
  EXPECT_TRUE(LogContains("<color=aqua>instantiate after destroy</color>"));
}

TEST_F(CareerTest, ASoundButtonWithoutItsSourceWarns) {
  auto& sounds = MakeObject("Sounds").AddComponent<SoundTrigger>();
  sounds.PlaySound_2();
  EXPECT_TRUE(LogContains("AudioSource not assigned!"));
}

}  // namespace
