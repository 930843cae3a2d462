/*
 * Drives the engine runtime frame by frame and compares what components, references, scenes,
 * delayed calls, routines and clocks do with exact expected sequences. Most lifecycle tests attach
 * probes that write each callback into one journal owned by the fixture, so a single list shows
 * order across objects. Routine tests use a component whose coroutines append to a log of their
 * own. Each test sets up objects, steps virtual time, then checks the log, the counters or the
 * references. Where a restart is involved, the runtime is replaced in mid-test and the checks show
 * which state goes back to its start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/runtime_fixture.h"

namespace {
// Records every lifecycle call it receives, shared across instances.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
};

// Each callback becomes a "tag.callback" line, so the tests can compare the order of calls between
// several probes as plain strings.
class Probe : public Behaviour {
 public:
  // Borrowed, not owned. While it is null the callbacks are dropped without a trace, so it has to
  // be wired before Awake is due.
  Journal* journal = nullptr;
  std::string tagName;
  int updates = 0;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // The post-increment makes this true for the first call alone: later frames raise the counter
    // but add no line, which keeps expected journals the same length however many frames are
    // stepped.
    if (updates++ == 0) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }

  // These names are what Invoke and the type registry look up. A method left out here cannot be
  // reached by name, however public it is.
  static void Bind(MethodTable<Probe>& m) {
    m.Add("Ping", &Probe::Ping);
    m.Add("Count", &Probe::Count);
    m.Field("updates", &Probe::updates);
  }
  void Ping() { Note("Ping"); }
  int pings = 0;
  // Leaves the journal alone, so the delayed-call tests can count firings without disturbing the
  // recorded order.
  void Count() { ++pings; }

 private:
  void Note(const std::string& what) {
    if (journal) journal->Add(tagName + "." + what);
  }
};

class EngineTest : public RuntimeTest {
 protected:
  // The runtime goes first: its quit callbacks still write to the journal.
  ~EngineTest() override { runtime_.reset(); }
  // Being a member of the derived fixture, this would be destroyed before the base's runtime_, so
  // the destructor above resets the runtime by hand.
  Journal journal;
  Probe& AddProbe(GameObject& o, const std::string& n) {
    // Construction keeps Awake waiting until the fields are wired, as a scene builder does.
    rt().BeginConstruction();
    auto& p = o.AddComponent<Probe>();
    p.journal = &journal;
    p.tagName = n;
    // Closing the bracket lets the waiting callbacks go. By the time AddProbe returns, a probe on
    // an active object has noted Awake and OnEnable under its own tag.
    rt().EndConstruction();
    return p;
  }
};

TEST_F(EngineTest, SceneLoadRunsAwakeAndOnEnableInCreationOrderThenStartNextFrame) {
  rt().buildList().Add(0, "First", [this](Runtime& r) {
    auto& a = r.CreateObject("A").AddComponent<Probe>();
    a.journal = &journal;
    a.tagName = "a";
    auto& hidden = r.CreateObject("Hidden");
    // Deactivated before the probe is added, so this Awake is held back even after the scene has
    // finished building.
    hidden.SetActive(false);
    auto& h = hidden.AddComponent<Probe>();
    h.journal = &journal;
    h.tagName = "h";
    auto& b = r.CreateObject("B").AddComponent<Probe>();
    b.journal = &journal;
    b.tagName = "b";
    // Written last by the builder yet expected first in the journal, which shows that no Awake
    // runs until the builder has returned.
    journal.Add("built");
  });
  rt().LoadSceneNow(0);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"built", "a.Awake", "a.OnEnable", "b.Awake",
                                                     "b.OnEnable"}));
  journal.lines.clear();
  StepFrames(1);
  // Both Starts come before either Update: the frame finishes one phase for the new components
  // before it begins the next.
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
  // The inactive object gets its Awake at its first activation.
  journal.lines.clear();
  GameObject::Find("A");  // active objects only
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  // Goes through the full object list because Find passes over inactive objects, as the check
  // above shows.
  for (GameObject* o : rt().AllObjects())
    if (o->name == "Hidden") o->SetActive(true);
  // No frame has been stepped since SetActive, so both callbacks ran inside that call.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  StepFrames(1);
  EXPECT_EQ(journal.lines.back(), "h.Update");
}

TEST_F(EngineTest, DisabledComponentStartsOnlyWhenEnabled) {
  auto& p = AddProbe(MakeObject("P"), "p");
  // Disabled after Awake and OnEnable but before its first frame, so Start is still owed and must
  // wait through the three frames below.
  p.set_enabled(false);
  StepFrames(3);
  EXPECT_EQ(p.updates, 0);
  p.set_enabled(true);
  StepFrames(1);
  // Enabling again repeats OnEnable but not Awake, and the postponed Start comes just before the
  // first Update.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable",
                                                     "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndRefsGoNull) {
  auto& o = MakeObject("Doomed");
  auto& child = MakeObject("Child", &o.transform());
  auto& p = AddProbe(child, "c");
  Ref<GameObject> ro(o);
  Ref<Probe> rp(p);
  StepFrames(1);
  // The parent is destroyed, while the probe sits on the child: its callbacks and its dead
  // reference show that destruction reaches down the hierarchy.
  Destroy(&o);
  EXPECT_TRUE(ro);  // still there until the frame ends
  StepFrames(1);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.get(), nullptr);
  // Following a dead reference throws instead of touching freed memory, while get() above reports
  // the same state as a plain null.
  EXPECT_THROW(rp->Ping(), NullReferenceError);
  EXPECT_EQ(journal.lines.back(), "c.OnDestroy");
  EXPECT_EQ(journal.lines[journal.lines.size() - 2], "c.OnDisable");
}

TEST_F(EngineTest, DelayedDestroyWaitsGameTime) {
  Ref<GameObject> o(MakeObject("Later"));
  Destroy(o.get(), 1.0f);
  // 0.9 s is short of the 1 s delay; the further 0.2 s brings the total to 1.1 s and past it.
  StepSeconds(0.9);
  EXPECT_TRUE(o);
  StepSeconds(0.2);
  EXPECT_FALSE(o);
}

TEST_F(EngineTest, AChildAndItsParentDestroyedInOneFrameDieOnce) {
  // A flash that goes before its effect, both due in one slow frame; and the other order.
  for (bool childFirst : {true, false}) {
    auto& effect = MakeObject("Effect");
    auto& flash = MakeObject("Flash", &effect.transform());
    AddProbe(flash, "f");
    Ref<GameObject> re(effect), rf(flash);
    // Drops the Awake and OnEnable lines and whatever the earlier pass left, so the count below
    // belongs to this pass alone.
    journal.lines.clear();
    if (childFirst) {
      // Both delays end inside the single 0.25 s frame below, the child's first. The frame must
      // not be cut short for this to hold, and 0.25 s is under the one-third-second cap checked in
      // TimeScaleAndFixedSteps.
      Destroy(&flash, 0.07f);
      Destroy(&effect, 0.1f);
    } else {
      // The parent's request already covers the child, so the child's own request on the next line
      // must not bring a second OnDestroy.
      Destroy(&effect);
      Destroy(&flash);
    }
    StepFrames(1, 0.25);
    EXPECT_FALSE(re);
    EXPECT_FALSE(rf);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "f.OnDestroy"), 1);
  }
}

TEST_F(EngineTest, PersistentObjectsSurviveLoadsOthersDoNot) {
  rt().buildList().Add(1, "One", [](Runtime& r) { r.CreateObject("SceneThing"); });
  rt().buildList().Add(2, "Two", [](Runtime& r) { r.CreateObject("Other"); });
  rt().LoadSceneNow(1);
  auto& keep = MakeObject("Keeper");
  auto& p = AddProbe(keep, "k");
  DontDestroyOnLoad(keep);
  Ref<GameObject> sceneThing(GameObject::Find("SceneThing"));
  // The load is only requested here; the frame stepped next carries it out.
  SceneManager::LoadScene("Two");
  StepFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_FALSE(sceneThing);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("Other"), nullptr);
  EXPECT_TRUE(rt().IsPersistent(keep));
  // Exactly one update: the frame that swapped the scenes still updated the persistent probe, and
  // did so once.
  EXPECT_EQ(p.updates, 1);
}

TEST_F(EngineTest, AsyncLoadProgressesToNinetyPercentAndWaitsForActivation) {
  // The last argument spreads the load over four frames. Progress climbs to 0.9 in equal parts, so
  // the first frame shows 0.9 / 4 = 0.225 and the fourth, seen[3], shows 0.9.
  rt().buildList().Add(3, "Target", [](Runtime& r) { r.CreateObject("Arrived"); }, 4);
  auto op = SceneManager::LoadSceneAsync(3);
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 6; ++i) {
    StepFrames(1);
    seen.push_back(op->progress);
  }
  EXPECT_FLOAT_EQ(seen[0], 0.225f);
  EXPECT_FLOAT_EQ(seen[3], 0.9f);
  // Two frames after loading is done the value has not moved, because activation is still
  // withheld.
  EXPECT_FLOAT_EQ(seen[5], 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("Arrived"), nullptr);
  op->allowSceneActivation = true;
  // Allowing activation does nothing by itself; the next frame builds the scene and takes progress
  // from 0.9 to 1.
  StepFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(GameObject::Find("Arrived"), nullptr);
}

TEST_F(EngineTest, UnknownSceneIsLoggedNotFatal) {
  SceneManager::LoadScene("Nowhere");
  StepFrames(1);
  EXPECT_TRUE(LogContains("Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(EngineTest, PauseAndResumeReachComponents) {
  AddProbe(MakeObject("P"), "p");
  rt().SetPaused(true);
  rt().SetPaused(false);
  // No frame is stepped, so pausing and resuming call the components directly.
  EXPECT_EQ(journal.lines.back(), "p.Resume");
  EXPECT_EQ(journal.lines[journal.lines.size() - 2], "p.Pause");
}

TEST_F(EngineTest, ExceptionInGameCodeIsLoggedAndTheFrameGoesOn) {
  struct Faulty : Behaviour {
    // Never assigned, so following it in Update throws on each frame.
    Ref<GameObject> missing;
    void Update() override { missing->SetActive(true); }
  };
  MakeObject("F").AddComponent<Faulty>();
  // Created after the faulty component and therefore updated after it. Two updates in two frames
  // show that the exception stopped neither the rest of the frame nor the next one.
  auto& p = AddProbe(MakeObject("After"), "after");
  StepFrames(2);
  EXPECT_EQ(p.updates, 2);
  EXPECT_TRUE(LogContains("Faulty: a reference to a missing object was followed"));
}

// ---------------------------------------------------------------- delayed calls

TEST_F(EngineTest, InvokeRunsOnGameTimeAndStopsAtTimeScaleZero) {
  auto& p = AddProbe(MakeObject("P"), "p");
  p.Invoke("Count", 1.0f);
  EXPECT_TRUE(p.IsInvoking("Count"));
  StepSeconds(0.5);
  Time::SetTimeScale(0);
  // These five seconds add no game time, so the call still has 0.5 s to wait; the 0.6 s after the
  // scale is restored carries it past its due time.
  StepSeconds(5);
  EXPECT_EQ(p.pings, 0);
  Time::SetTimeScale(1);
  StepSeconds(0.6);
  EXPECT_EQ(p.pings, 1);
  EXPECT_FALSE(p.IsInvoking("Count"));
}

TEST_F(EngineTest, InvokeStillFiresOnInactiveObjectAndEndsWithTheComponent) {
  auto& o = MakeObject("P");
  auto& p = AddProbe(o, "p");
  p.Invoke("Count", 0.5f);
  o.SetActive(false);
  StepSeconds(0.6);
  EXPECT_EQ(p.pings, 1);
  p.Invoke("Count", 0.5f);
  // Destroys the component and not its object, which is enough to drop the call still pending.
  Destroy(&p);
  StepSeconds(1.0);
  EXPECT_EQ(rt().pendingInvokes(), 0u);
}

TEST_F(EngineTest, InvokeRepeatingAndCancel) {
  auto& p = AddProbe(MakeObject("P"), "p");
  p.InvokeRepeating("Count", 0.1f, 0.25f);
  StepSeconds(1.0);  // fires at 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(p.pings, 4);
  p.CancelInvoke("Count");
  StepSeconds(1.0);
  EXPECT_EQ(p.pings, 4);
  p.InvokeRepeating("Count", 0.0f, 0.5f);
  // Without a name it cancels whatever the component has scheduled. A start delay of zero still
  // waits for a frame, so cancelling here comes in time and the count stays at 4.
  p.CancelInvoke();
  StepSeconds(1.0);
  EXPECT_EQ(p.pings, 4);
  EXPECT_FALSE(p.IsInvoking());
}

TEST_F(EngineTest, InvokeOfUnknownMethodIsALoggedError) {
  auto& p = AddProbe(MakeObject("P"), "p");
  p.Invoke("NoSuchThing", 0.0f);
  // The unknown name is reported when the call falls due, hence the frame before the log is
  // checked.
  StepFrames(1);
  EXPECT_TRUE(LogContains("Trying to Invoke method: Probe.NoSuchThing couldn't be called."));
}

// ---------------------------------------------------------------- routines

class Waiter : public Behaviour {
 public:
  std::vector<std::string> log;
  bool gate = false;
  Routine GameWait() {
    log.push_back("begin");
    co_await WaitForSeconds{1.0f};
    log.push_back("game");
  }
  Routine RealWait() {
    co_await WaitForSecondsRealtime{1.0f};
    log.push_back("real");
  }
  Routine Inner() {
    log.push_back("inner-begin");
    co_await NextFrame{};
    log.push_back("inner-end");
  }
  Routine Outer() {
    // Awaiting another routine runs it to its end before this one goes on.
    co_await Inner();
    log.push_back("outer-after");
    co_await WaitUntil{[this] { return gate; }};
    log.push_back("gate");
  }
  Routine Frames() {
    // Has no end of its own, so it runs until it is stopped or its object is deactivated.
    for (;;) {
      log.push_back("tick");
      co_await NextFrame{};
    }
  }
};

TEST_F(EngineTest, RoutineWaitsOnGameTimeFrozenAtTimeScaleZero) {
  auto& w = MakeObject("W").AddComponent<Waiter>();
  w.StartCoroutine(w.GameWait());
  EXPECT_EQ(w.log, std::vector<std::string>{"begin"});  // ran to its first wait at once
  Time::SetTimeScale(0);
  StepSeconds(3);
  EXPECT_EQ(w.log.size(), 1u);
  Time::SetTimeScale(1);
  StepSeconds(1.01);
  EXPECT_EQ(w.log.back(), "game");
}

TEST_F(EngineTest, RealTimeWaitIgnoresTimeScale) {
  auto& w = MakeObject("W").AddComponent<Waiter>();
  Time::SetTimeScale(0);
  w.StartCoroutine(w.RealWait());
  StepSeconds(0.9);
  EXPECT_TRUE(w.log.empty());
  StepSeconds(0.2);
  EXPECT_EQ(w.log, std::vector<std::string>{"real"});
}

TEST_F(EngineTest, NestedRoutinesRunInOrder) {
  auto& w = MakeObject("W").AddComponent<Waiter>();
  w.StartCoroutine(w.Outer());
  // Starting Outer runs straight through into Inner, up to the first wait, before StartCoroutine
  // returns.
  EXPECT_EQ(w.log, std::vector<std::string>{"inner-begin"});
  StepFrames(1);
  // The frame that finishes Inner also resumes Outer; handing back costs no extra frame.
  EXPECT_EQ(w.log, (std::vector<std::string>{"inner-begin", "inner-end", "outer-after"}));
  StepFrames(3);
  EXPECT_EQ(w.log.size(), 3u);
  w.gate = true;
  StepFrames(1);
  EXPECT_EQ(w.log.back(), "gate");
  EXPECT_EQ(rt().runningRoutines(), 0u);
}

TEST_F(EngineTest, DeactivationStopsRoutinesDisablingDoesNot) {
  auto& o = MakeObject("W");
  auto& w = o.AddComponent<Waiter>();
  w.StartCoroutine(w.Frames());
  StepFrames(2);
  w.set_enabled(false);
  StepFrames(2);
  // One tick at the start, two from the enabled frames and two from the disabled ones make five.
  EXPECT_EQ(w.log.size(), 5u);  // routines go on while only the component is disabled
  o.SetActive(false);
  StepFrames(3);
  EXPECT_EQ(w.log.size(), 5u);
  // Deactivation removes the routine rather than suspending it, so activating the object again
  // below does not bring it back and a new one has to be started.
  EXPECT_EQ(rt().runningRoutines(), 0u);
  o.SetActive(true);
  w.set_enabled(true);
  auto h = w.StartCoroutine(w.Frames());
  StepFrames(1);
  w.StopCoroutine(h);
  StepFrames(2);
  // Five earlier ticks, one as the new routine starts and one from its single frame; the two
  // frames after the stop add nothing.
  EXPECT_EQ(w.log.size(), 7u);
}

TEST_F(EngineTest, RoutineOnInactiveObjectIsRefused) {
  auto& o = MakeObject("Off");
  auto& w = o.AddComponent<Waiter>();
  o.SetActive(false);
  // A refusal shows as a handle that tests false, not as an exception.
  EXPECT_FALSE(w.StartCoroutine(w.Frames()));
  EXPECT_TRUE(LogContains("Coroutine couldn't be started because the the game object 'Off' is inactive!"));
}

// ---------------------------------------------------------------- run state, prefabs, lookups

struct Holder : Behaviour {
  // The name is the key for lookup as text, and the second argument is the value restored with
  // each new runtime. Where it is omitted, the tests expect false or an empty reference.
  static inline RunStatic<int> counter{"Holder.counter", 7};
  static inline RunStatic<Ref<Holder>> instance{"Holder.instance"};
  static inline RunStatic<bool> paused{"Holder.paused"};
  static inline RunStatic<bool> failed{"Holder.failed", true};
};

// A chained assignment hands over the value only: each static keeps its own name and start.
TEST_F(EngineTest, ChainedRunStaticAssignmentKeepsEachName) {
  Holder::paused = Holder::failed = true;
  EXPECT_EQ(Holder::paused.name(), "Holder.paused");
  EXPECT_EQ(RunStaticBase::Find("Holder.paused"), &Holder::paused);
  EXPECT_TRUE(Holder::paused);
  RestartRuntime();
  // Had the chained assignment copied the whole object, this would come back as true, the start
  // value of the other static.
  EXPECT_FALSE(Holder::paused);
  EXPECT_TRUE(Holder::failed);
}

TEST_F(EngineTest, RunStaticsResetWithEveryRuntimeAndResolveByName) {
  Holder::counter = 42;
  Holder::instance = Ref<Holder>(&MakeObject("H").AddComponent<Holder>());
  EXPECT_TRUE(Holder::instance);
  RunStaticBase* s = RunStaticBase::Find("Holder.counter");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ToString(), "42");
  std::string err;
  // Text is converted to the static's own type; a false result means that it could not be read as
  // one.
  EXPECT_TRUE(s->FromString("9", &err));
  EXPECT_EQ(Holder::counter, 9);
  EXPECT_FALSE(s->FromString("nine", &err));
  EXPECT_EQ(RunStaticBase::Find("Holder.instance")->ToString(), "H (Holder)");
  RestartRuntime();
  // Set to 42 and then to 9, it goes back to its declared start of 7.
  EXPECT_EQ(Holder::counter, 7);
  EXPECT_FALSE(Holder::instance);
}

TEST_F(EngineTest, InstantiateBuildsCloneNamedAfterTemplate) {
  int built = 0;
  // The builder runs once for each clone and not when the prefab is made, which is why the count
  // below is 2 for two clones.
  auto prefab = MakePrefab("Crate", [&](GameObject& root) {
    ++built;
    MakeObject("Lid", &root.transform());
    root.AddComponent<Waiter>();
  });
  GameObject& a = Instantiate(prefab, {1, 2, 3});
  EXPECT_EQ(a.name, "Crate(Clone)");
  EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
  EXPECT_NE(a.transform().Find("Lid"), nullptr);
  // Cloning a clone goes back to the template's builder and appends another suffix to the name of
  // the object it was given.
  GameObject* b = Instantiate(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "Crate(Clone)(Clone)");
  EXPECT_EQ(built, 2);
  EXPECT_EQ(Instantiate(MakeObject("Plain")), nullptr);
  EXPECT_TRUE(LogContains("was not made from a template"));
}

TEST_F(EngineTest, FindByNameTagAndType) {
  auto& a = MakeObject("Alpha");
  a.tag = "Player";
  auto& off = MakeObject("Off");
  off.tag = "Player";
  off.SetActive(false);
  a.AddComponent<Waiter>();
  EXPECT_EQ(GameObject::Find("Alpha"), &a);
  EXPECT_EQ(GameObject::FindWithTag("Player"), &a);
  // Two objects carry the tag, but the inactive one is passed over.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_NE(FindObjectOfType<Waiter>(), nullptr);
  EXPECT_EQ(GameObject::Find("Off"), nullptr);
}

TEST_F(EngineTest, MethodAndFieldTablesByName) {
  auto& p = AddProbe(MakeObject("P"), "p");
  const TypeInfo* t = TypeRegistry::Find("Probe");
  ASSERT_NE(t, nullptr);
  t->FindMethod("Ping")->call(p, {});
  EXPECT_EQ(journal.lines.back(), "p.Ping");
  // The setter returns an error message, so an empty string means success. The bad value further
  // down gives a message and leaves the field at 5.
  EXPECT_EQ(t->FindField("updates")->set(p, "5"), "");
  EXPECT_EQ(p.updates, 5);
  EXPECT_NE(t->FindField("updates")->set(p, "x"), "");
  EXPECT_EQ(t->FindField("updates")->get(p).i, 5);
  EXPECT_EQ(t->FindMethod("Nope"), nullptr);
}

TEST_F(EngineTest, TransformsComposeParentPoses) {
  auto& parent = MakeObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  auto& child = MakeObject("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  Vector3 p = child.transform().position();
  // The parent's 90 degree turn about Y carries the child's local +Z onto world +X, so the child
  // stands at 10 + 1 = 11 on X and 0 on Z.
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  // Sets a world position, so the local one has to be worked out back through the parent's turn
  // and offset.
  child.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child.transform().position().x, 0, 1e-4);
  Vector3 e = child.transform().eulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  // Detaching keeps the world pose: position 0 and the 90 degrees that came from the parent become
  // the child's own.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().position().x, 0, 1e-4);
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
}

// The cached world pose follows a parent's move, and the change mark tells a child that its
// world pose moved even though its own local pose did not.
TEST_F(EngineTest, MovingAParentMarksAndMovesItsChildren) {
  auto& parent = MakeObject("Parent");
  auto& child = MakeObject("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  EXPECT_NEAR(child.transform().position().z, 1, 1e-5);  // caches the world pose
  const uint64_t before = child.transform().changeCount();
  // Cleared by hand so that the check below can be due only to the parent's move.
  child.transform().hasChanged = false;
  parent.transform().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 90, 0));
  EXPECT_GT(child.transform().changeCount(), before);
  EXPECT_TRUE(child.transform().hasChanged);
  // The parent's new X of 5 plus the child's local +Z, turned onto +X, gives 6.
  EXPECT_NEAR(child.transform().position().x, 6, 1e-4);
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
  auto& other = MakeObject("Other");
  other.transform().SetLocalScale({2, 2, 2});
  child.transform().SetParent(&other.transform(), false);  // keeps its local pose
  // The kept local Z of 1 is doubled by the new parent's scale. Keeping the world pose instead
  // would have left Z near 0.
  EXPECT_NEAR(child.transform().position().z, 2, 1e-4);
}

TEST_F(EngineTest, ActiveInHierarchyFollowsParents) {
  auto& parent = MakeObject("Parent");
  auto& child = MakeObject("Child", &parent.transform());
  parent.SetActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

// ---------------------------------------------------------------- time and dates

TEST_F(EngineTest, TimeScaleAndFixedSteps) {
  struct Stepper : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto& s = MakeObject("S").AddComponent<Stepper>();
  Time::SetFixedDeltaTime(0.02f);
  StepSeconds(1.0);
  // One second holds 1.0 / 0.02 = 50 steps; the tolerance of one covers a step that falls on a
  // frame boundary.
  EXPECT_NEAR(s.fixed, 50, 1);
  EXPECT_NEAR(Time::time(), 1.0, 1e-3);
  Time::SetTimeScale(0.5f);
  StepSeconds(1.0);
  // The second at half speed adds 0.5 s to game time but a full second to unscaled time.
  EXPECT_NEAR(Time::time(), 1.5, 1e-3);
  EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-3);
  Time::SetTimeScale(0);
  int before = s.fixed;
  StepSeconds(1.0);
  EXPECT_EQ(s.fixed, before);
  StepFrames(1, 2.0);
  // A two-second frame is cut to a third of a second, even in unscaled time.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6);
}

TEST_F(EngineTest, WallClockComesFromTheRuntimeClockAndJumps) {
  DateTime start = DateTime::Now();
  EXPECT_EQ(start.Year(), 2026);
  // The virtual clock starts on 14 March 2026: 31 + 28 + 14 = 73.
  EXPECT_EQ(start.DayOfYear(), 73);
  rt().AdvanceWallClock(86400);
  EXPECT_EQ(DateTime::Now().DayOfYear(), 74);
  StepSeconds(10);
  // The jump of 86400 s and the ten stepped seconds add up on the same clock.
  EXPECT_EQ(DateTime::Now().seconds - start.seconds, 86410);
  DateTime d;
  ASSERT_TRUE(DateTime::Parse("2024-12-31", d));
  EXPECT_EQ(d.DayOfYear(), 366);
  EXPECT_FALSE(DateTime::Parse("2024-02-30", d));
  EXPECT_FALSE(DateTime::Parse("yesterday", d));
}

TEST_F(EngineTest, SeededRandomRepeats) {
  std::vector<int> a, b;
  for (int i = 0; i < 5; ++i) a.push_back(Random::Range(1, 9));
  // A new runtime starts the random sequence afresh, so the second five draws must equal the first
  // five.
  RestartRuntime();
  for (int i = 0; i < 5; ++i) b.push_back(Random::Range(1, 9));
  EXPECT_EQ(a, b);
  for (int v : a) {
    EXPECT_GE(v, 1);
    EXPECT_LT(v, 9);
  }
  // The top is exclusive, so this range is empty and gives its low end.
  EXPECT_EQ(Random::Range(3, 3), 3);
}
}  // namespace
