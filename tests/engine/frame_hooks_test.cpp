#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
using FrameHooksTest = RuntimeTest;

TEST_F(FrameHooksTest, HooksAddedWhileTheirPhaseRunsDoNotDisturbTheRunningOne) {
  // A hook that registers more hooks of its own phase (a service created on first use),
  // then reads its own captures: they must still be there.
  std::vector<int> seen;
  std::string big(256, 'x');
  rt().AddFrameHook(FramePhase::Animation, [this, &seen, big] {
    if (seen.empty())
      for (int i = 0; i < 64; ++i)
        rt().AddFrameHook(FramePhase::Animation, [&seen, i] { seen.push_back(i); });
    seen.push_back(static_cast<int>(big.size()));
  });
  StepFrames(2);
  ASSERT_EQ(seen.size(), 1u + 64u + 1u + 64u);
  EXPECT_EQ(seen[0], 256);
  EXPECT_EQ(seen[1], 0);  // added hooks run in the same pass, after the one that added them
  EXPECT_EQ(seen[65], 256);
}

// Records each phase it is called in, as "name:phase".
struct Recorder : FrameService {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Note(const char* phase) {
    if (log) log->push_back(name + ":" + phase);
  }
  void BeginFrame(Runtime&) override { Note("begin"); }
  void FixedStep(Runtime&) override { Note("fixed"); }
  void Animate(Runtime&) override { Note("animate"); }
  void Render(Runtime&) override { Note("render"); }
  void EndFrame(Runtime&) override { Note("end"); }
};
struct First : Recorder {};
struct Second : Recorder {};

TEST_F(FrameHooksTest, FrameServicesRunEachPhaseInInstallOrderAndAReplacedOneStops) {
  std::vector<std::string> log;
  auto& a = rt().Service<First>();
  a.log = &log, a.name = "a";
  auto& b = rt().Service<Second>();
  b.log = &log, b.name = "b";
  rt().SetFixedDeltaTime(1.0f / 60.0f);
  StepFrames(1, 1.0 / 60.0 + 1e-6);  // exactly one fixed step
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "b:begin", "a:fixed", "b:fixed",
                                           "a:animate", "b:animate", "a:render", "b:render",
                                           "a:end", "b:end"}));

  // The replacement takes the first one's turn; the old one is gone, not left half-hooked.
  auto fresh = std::make_unique<First>();
  fresh->log = &log, fresh->name = "c";
  rt().SetService<First>(std::move(fresh));
  log.clear();
  rt().SetFixedDeltaTime(10.0f);  // no fixed step this frame
  StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c:begin", "b:begin", "c:animate", "b:animate",
                                           "c:render", "b:render", "c:end", "b:end"}));
  EXPECT_EQ(rt().frameServices().size(), 2u);
}

struct Late : FrameService {
  int animated = 0;
  void Animate(Runtime&) override { ++animated; }
};
struct Spawner : FrameService {
  void Animate(Runtime& rt) override { rt.Service<Late>(); }
};

TEST_F(FrameHooksTest, AServiceCreatedDuringAPhaseJoinsThatPass) {
  rt().Service<Spawner>();
  StepFrames(1);
  ASSERT_NE(rt().FindService<Late>(), nullptr);
  EXPECT_EQ(rt().FindService<Late>()->animated, 1);
}

class Wired : public Behaviour {
 public:
  static void Bind(MethodTable<Wired>& m) {
    m.Add("Ring", &Wired::Ring);
    m.Add("Take", &Wired::Take);
  }
  void Ring() {}
  void Take(int) {}
  void Awake() override {
    Invoke("Ring", 1);
    Invoke("Rign", 1);  // a typo
    Invoke("Take", 1);  // needs an argument a delayed call cannot give
  }
};

TEST_F(FrameHooksTest, DelayedCallsScheduledWhileASceneBuildsAreCheckedByName) {
  rt().LoadSceneWith("Bells", 3, [](Runtime& r) { r.CreateObject("Bell").AddComponent<Wired>(); });
  const auto& problems = rt().sceneWiringProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "'Bell' schedules Wired.Rign, which is not bound");
  EXPECT_EQ(problems[1], "'Bell' schedules Wired.Take, which takes an argument");
  EXPECT_TRUE(LogContains("scene \"Bells\": 'Bell' schedules Wired.Rign, which is not bound"));

  // Outside a build the call is only reported when due, as before.
  ClearLog();
  MakeObject("Later").AddComponent<Wired>();
  EXPECT_FALSE(LogContains("schedules"));
  rt().LoadSceneWith("Empty", 4, [](Runtime&) {});
  EXPECT_TRUE(rt().sceneWiringProblems().empty());
}

// Lookups by type: exact types, bases, and types an object does not have.
class Shape : public Behaviour {};
class Round : public Shape {};
class Ball final : public Round {};
class Cube final : public Shape {};

TEST_F(FrameHooksTest, ComponentLookupsFindExactTypesAndBasesAlike) {
  GameObject& o = MakeObject("Toy");
  o.AddComponent<Cube>();
  auto& ball = o.AddComponent<Ball>();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first learnt
    EXPECT_EQ(o.GetComponent<Ball>(), &ball);
    EXPECT_EQ(o.GetComponent<Round>(), &ball);
    EXPECT_NE(o.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(o.GetComponent<Shape>(), o.GetComponent<Cube>());  // the first that is one
    EXPECT_EQ(MakeObject("Plain").GetComponent<Shape>(), nullptr);
    EXPECT_EQ(rt().FindObjectsOfType<Shape>().size(), 2u);
    EXPECT_EQ(rt().FindObjectsOfType<Round>().size(), 1u);
    EXPECT_EQ(o.GetComponent<Behaviour>(), o.GetComponent<Cube>());
  }
}
}  // namespace
