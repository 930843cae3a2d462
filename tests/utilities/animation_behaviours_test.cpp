/*
 * Runs three scene behaviours inside a real Runtime and watches the animators and objects they act
 * on. RandomAnimatorScript and DestroyObject are checked after stepped frames, while playAnimation
 * is checked straight after AddComponent, SetActive or set_enabled. Errors() reads the fixture's
 * log to show that missing animators and empty controller lists are tolerated.
 */
#include "utilities/animation_behaviours.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/runtime_fixture.h"

namespace {

AnimatorControllerPtr Controller(const std::string& name) {
  auto c = std::make_shared<AnimatorController>(name);
  c->AddState("Idle", 1.0f, true);
  return c;
}

class AnimationBehavioursTest : public RuntimeTest {
 protected:
  int Errors() const {
    int n = 0;
    // The comparison adds 1 for an error line and 0 for another level.
    for (const LogLine& l : LogLines()) n += l.level == LogLevel::Error;
    return n;
  }
  // A walker with an animator and the picker, as the scene data places them.
  Animator& AddWalker(const std::vector<AnimatorControllerPtr>& controllers) {
    auto& o = MakeObject("Walker");
    auto& animator = o.AddComponent<Animator>();
    o.AddComponent<RandomAnimatorScript>().controllers = controllers;
    // The animator is returned, not the script, because the tests read the chosen controller from
    // it.
    return animator;
  }
};

TEST_F(AnimationBehavioursTest, RandomAnimatorPicksEveryControllerAndOnlyThose) {
  auto only = Controller("Only");
  std::vector<Animator*> singles;
  for (int i = 0; i < 5; ++i) singles.push_back(&AddWalker({only}));

  const std::vector<AnimatorControllerPtr> three = {Controller("A"), Controller("B"),
                                                    Controller("C")};
  std::vector<Animator*> walkers;
  // With three equally likely choices, the chance that 60 walkers miss one is about 3 * (2/3)^60,
  // below one in a billion; the fixture's fixed seed makes the result repeatable.
  for (int i = 0; i < 60; ++i) walkers.push_back(&AddWalker(three));
  auto& empty = AddWalker({});
  auto& bare = MakeObject("NoAnimator");
  bare.AddComponent<RandomAnimatorScript>().controllers = three;

  StepFrames(1);
  for (Animator* a : singles) EXPECT_EQ(a->runtimeAnimatorController(), only);
  std::set<std::string> seen;
  for (Animator* a : walkers) {
    ASSERT_TRUE(a->runtimeAnimatorController());
    seen.insert(a->runtimeAnimatorController()->name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(empty.runtimeAnimatorController());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AnimationBehavioursTest, DestroyObjectSetsTheDyingSpeedAndAlwaysGoesAfterFiveSeconds) {
  auto& deer = MakeObject("Deer");
  auto& deerAnim = deer.AddComponent<Animation>();
  deerAnim.AddClip(MakeClip("deer_died", 2.0f));
  deer.AddComponent<DestroyObject>().animationSpeed = 0.4f;

  auto& other = MakeObject("Other");
  auto& otherAnim = other.AddComponent<Animation>();
  otherAnim.AddClip(MakeClip("run", 1.0f));
  other.AddComponent<DestroyObject>().animationSpeed = 0.4f;

  auto& plain = MakeObject("Plain");
  auto& plainScript = plain.AddComponent<DestroyObject>();

  // Refs can be tested after the objects are gone, when the plain references above would dangle.
  Ref<GameObject> refs[] = {Ref(&deer), Ref(&other), Ref(&plain)};
  StepFrames(1);
  EXPECT_FLOAT_EQ(deerAnim.speed, 0.4f);
  EXPECT_FLOAT_EQ(otherAnim.speed, 1.0f);  // no dying clip to slow
  EXPECT_FALSE(plainScript.anim);

  // With the first frame this makes about 4.92 s, just short of five; the next 0.2 s brings it to
  // about 5.12 s, past the limit.
  StepSeconds(4.9);
  for (auto& r : refs) EXPECT_TRUE(r);
  StepSeconds(0.2);
  for (auto& r : refs) EXPECT_FALSE(r);
}

TEST_F(AnimationBehavioursTest, PlayAnimationReversesAndSwitchesOffWhenDisabled) {
  auto& door = MakeObject("Door");
  auto& animator = door.AddComponent<Animator>();
  animator.speed = 0.5f;
  auto& play = door.AddComponent<playAnimation>();
  // Adding the component already resets the speed from 0.5 to 1, before a frame has run.
  EXPECT_FLOAT_EQ(animator.speed, 1.0f);

  door.SetActive(false);
  EXPECT_FLOAT_EQ(animator.speed, -1.0f);
  door.SetActive(true);
  EXPECT_FLOAT_EQ(animator.speed, 1.0f);

  // Switching just the behaviour off also switches the object off, reversed.
  play.set_enabled(false);
  EXPECT_FALSE(door.activeSelf());
  EXPECT_FLOAT_EQ(animator.speed, -1.0f);
  door.SetActive(true);
  EXPECT_FLOAT_EQ(animator.speed, -1.0f);  // starts from the reversed state

  // Taken down with its parent or destroyed, it stays quiet.
  auto& panel = MakeObject("Panel");
  auto& child = MakeObject("Child", &panel.transform());
  child.AddComponent<playAnimation>();  // no animator: nothing to drive
  panel.SetActive(false);
  EXPECT_FALSE(child.activeSelf());
  Destroy(&door);
  Destroy(&panel);
  // Lets the two removals play out, so an error logged during them is counted below.
  StepFrames(2);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
