/*
 * Drives animator components through simulated frames and checks the current state, the events the
 * clips fire and the IK values that stick. Each animator test starts from the same small state
 * machine on one object, whose companion behaviour records every callback in vectors. Tests set
 * parameters or jump to a state, step time, then read those vectors or the state name. The last
 * test covers the older component that plays clips by name without a state machine.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "tests/support/runtime_fixture.h"

namespace {
// Receives the clips' events and sets IK goals, as a character script does.
class Rig : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<int> ikLayers;
  // Clip events carry a method name as text, so a handler is found only if it is registered here
  // under that same string. "Nobody" is left out, which the missing-receiver test relies on.
  static void Bind(MethodTable<Rig>& m) {
    m.Add("Footstep", &Rig::Footstep);
    m.Add("Shout", &Rig::Shout);
  }
  // The game time goes into the entry so that a test can check when the event fired as well as
  // that it did.
  void Footstep() { events.push_back("Footstep@" + text::FloatToString(Time::time())); }
  void Shout(std::string s) { events.push_back("Shout " + s); }
  void OnAnimatorIK(int layer) override {
    ikLayers.push_back(layer);
    if (auto* a = GetComponent<Animator>()) {
      a->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
      a->SetIKPositionWeight(AvatarIKGoal::RightHand, 2);  // clamps to 1
    }
  }
};

// Punch can start from any state because its trigger is tested on kAnyState, while Idle and Run
// swap on one bool. Exit time counts in clip lengths, so 1.0 on the 0.6 s Punch means leaving
// after 0.6 s.
AnimatorControllerPtr HeroController() {
  auto c = std::make_shared<AnimatorController>("Hero");
  c->AddParameter("punch", AnimatorParameterType::Trigger);
  c->AddParameter("running", AnimatorParameterType::Bool);
  c->AddState("Idle", 1.0f, true);
  c->AddState("Run", MakeClip("Run", 0.5f, true, {{0.25f, "Footstep", {}}}));
  c->AddState("Punch", MakeClip("Punch", 0.6f, false, {{0.3f, "Shout", std::string("Ha")}}));
  c->AddTransition(AnimatorController::kAnyState, "Punch").When("punch");
  c->AddTransition("Idle", "Run").When("running");
  c->AddTransition("Run", "Idle").WhenNot("running");
  c->AddTransition("Punch", "Idle").ExitTime(1.0f);
  return c;
}

class AnimationTest : public RuntimeTest {
 protected:
  // Rig and Animator must share one object: events and IK calls go to the behaviours beside the
  // animator. The object owns both, and the raw pointers only borrow them.
  AnimationTest() {
    auto& o = MakeObject("Hero");
    rig = &o.AddComponent<Rig>();
    animator = &o.AddComponent<Animator>();
    animator->SetController(HeroController());
  }
  std::string State() { return animator->GetCurrentAnimatorStateInfo(0).name; }
  Rig* rig;
  Animator* animator;
};

TEST_F(AnimationTest, TriggerTakesTheTransitionOnceAndTheClipReturnsAtItsEnd) {
  EXPECT_EQ(State(), "Idle");
  animator->SetTrigger("punch");
  StepFrames(1);
  EXPECT_EQ(State(), "Punch");
  EXPECT_FALSE(animator->GetBool("punch"));  // used up
  // Punch was entered with clip time 0, so this stops short of the event at 0.3; the next step
  // reaches 0.35 and crosses it.
  StepSeconds(0.25);
  EXPECT_TRUE(rig->events.empty());
  StepSeconds(0.1);
  EXPECT_EQ(rig->events, (std::vector<std::string>{"Shout Ha"}));
  StepSeconds(0.3);  // past its length: back to Idle by its exit time
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(rig->events.size(), 1u);
}

TEST_F(AnimationTest, LoopingClipFiresItsEventEveryLoopAtItsTime) {
  animator->SetBool("running", true);
  StepFrames(1);  // t = 1/60: enters Run
  ASSERT_EQ(State(), "Run");
  StepSeconds(1.1);  // clip time 1.1: the loops' events at 0.25 and 0.75
  ASSERT_EQ(rig->events.size(), 2u);
  // Run began at the first frame's end; its event comes 0.25 s of clip time later.
  EXPECT_EQ(rig->events[0], "Footstep@" + text::FloatToString(static_cast<float>(16 / 60.0)));
  animator->SetBool("running", false);
  StepFrames(1);
  EXPECT_EQ(State(), "Idle");

  // Speed scales the clip; time scale 0 holds a normal-mode animator.
  rig->events.clear();
  animator->Play("Run");
  animator->speed = 2;
  // Without this the Run to Idle transition would fire on the next frame, since running is still
  // false from above.
  animator->SetBool("running", true);
  // 0.15 s at speed 2 is 0.3 s of clip time, just past the event at 0.25.
  StepSeconds(0.15);
  EXPECT_EQ(rig->events.size(), 1u);
  Time::SetTimeScale(0);
  StepSeconds(1);
  EXPECT_EQ(rig->events.size(), 1u);
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  StepSeconds(0.5);  // clip time 0.3 -> 1.3: events at 0.75 and 1.25
  EXPECT_EQ(rig->events.size(), 3u);
}

TEST_F(AnimationTest, IkPassRunsOnTheObjectsBehavioursAndKeepsTheGoals) {
  StepFrames(1);
  EXPECT_EQ(rig->ikLayers, (std::vector<int>{0}));
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  // A disabled animator runs no IK pass, so the count stays at the one call from the first frame.
  animator->set_enabled(false);
  StepFrames(1);
  EXPECT_EQ(rig->ikLayers.size(), 1u);
}

TEST_F(AnimationTest, UnknownNamesAreWarningsAndDisablingResetsTheMachine) {
  animator->SetTrigger("kick");
  EXPECT_TRUE(LogContains("Parameter 'kick' does not exist."));
  animator->Play("Fly");
  EXPECT_TRUE(LogContains("Animator.GotoState: State could not be found"));
  animator->Play("Run", 0, 0.5f);
  // Read before any frame runs: Play takes effect at once, and 0.5 is a fraction of the clip, not
  // seconds.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  animator->SetBool("running", true);
  animator->gameObject().SetActive(false);
  // No frame is stepped in between, so the reset comes from the off and on switch itself and
  // covers parameters as well as the state.
  animator->gameObject().SetActive(true);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(animator->GetBool("running"));

  // An event nobody receives is an error, not a crash.
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Wave", MakeClip("Wave", 0.2f, false, {{0.1f, "Nobody", {}}}));
  animator->SetController(c);
  // Long enough to cross the event at 0.1 s.
  StepSeconds(0.2);
  EXPECT_TRUE(LogContains("AnimationEvent 'Nobody' on animation 'Wave' has no receiver!"));
}

TEST_F(AnimationTest, LegacyAnimationPlaysClipsByName) {
  auto& door = MakeObject("Door");
  auto& rigOnDoor = door.AddComponent<Rig>();
  auto& anim = door.AddComponent<Animation>();
  anim.AddClip(MakeClip("Open", 0.5f, false, {{0.4f, "Footstep", {}}}));
  anim.AddClip(MakeClip("Spin", 1.0f, true));
  EXPECT_FALSE(anim.Play("Close"));
  EXPECT_TRUE(anim.Play("Open"));
  EXPECT_TRUE(anim.IsPlaying("Open"));
  StepSeconds(0.45);
  EXPECT_EQ(rigOnDoor.events.size(), 1u);
  StepSeconds(0.1);
  EXPECT_FALSE(anim.isPlaying());
  anim.speed = 0.5f;
  anim.Play("Spin");
  StepSeconds(3);
  EXPECT_TRUE(anim.IsPlaying("Spin"));
  // 3 s at half speed is 1.5 s. The time of a looping clip keeps growing past its 1 s length
  // instead of wrapping to 0.5.
  EXPECT_NEAR(anim.time(), 1.5f, 0.02f);
}
}  // namespace
