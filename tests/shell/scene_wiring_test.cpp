#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui.h"
#include "scenes/game_setup.h"
#include "scenes/scene_builders.h"
#include "shell/scene_ids.h"
#include "tests/support/runtime_fixture.h"

namespace {

class SceneWiringTest : public RuntimeTest {
 protected:
  SceneWiringTest() {
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(rt());
    scenes::RegisterBuildList(rt());
  }
};

// Why a tunable field's value is outside its declared range (empty when it is inside).
std::string OutOfRange(const FieldValue& v, const Tuning& t) {
  switch (v.kind) {
    case FieldValue::Kind::Int:
      return t.Check(static_cast<double>(v.i));
    case FieldValue::Kind::Float:
      return t.Check(v.f);
    case FieldValue::Kind::Vector3:
      for (float axis : {v.v.x, v.v.y, v.v.z})
        if (std::string err = t.Check(axis); !err.empty()) return err;
      return "";
    case FieldValue::Kind::List:
      for (const FieldValue& e : v.list)
        if (std::string err = OutOfRange(e, t); !err.empty()) return err;
      return "";
    default:
      return "not a number";
  }
}

// Every scene the game loads: the names its builder wires resolve, and every component type
// in it was registered by its folder before the scene existed. Its level files load, and
// what its builders and data give the tunable fields lies within the ranges they declare, so
// a designer may set back any value the game ships with.
TEST_F(SceneWiringTest, EveryBuildListSceneWiresOnlyBoundNamesAndDeclaredTypes) {
  ASSERT_EQ(rt().buildList().entries().size(), std::size(scene_id::kBuildList));
  for (const BuildListEntry& entry : rt().buildList().entries()) {
    SCOPED_TRACE(entry.name);
    EXPECT_STREQ(scene_id::NameOf(entry.index), entry.name.c_str());
    rt().LoadSceneNow(entry.index);
    for (const std::string& problem : rt().sceneWiringProblems()) ADD_FAILURE() << problem;
    StepFrames(2);  // Start and the first delayed calls
    EXPECT_EQ(LogCount("couldn't be called"), 0);
    for (GameObject* o : rt().AllObjects())
      for (auto& c : o->components()) {
        EXPECT_TRUE(c->type().declared)
            << c->type().name << " on '" << o->name << "' is not registered by its folder";
        for (const FieldInfo& f : c->type().fields)
          if (f.tuning)
            if (std::string err = OutOfRange(f.get(*c), *f.tuning); !err.empty())
              ADD_FAILURE() << c->type().name << "." << f.name << " on '" << o->name << "': " << err;
      }
    EXPECT_EQ(LogCount("the level is left empty"), 0);
    ClearLog();
  }
}

// Physics steps before traffic drives in every scene, not in the order a scene's first
// collider and first traffic car happen to be made.
TEST(PlatformServicesTest, PhysicsThenTrafficAreInTheFrameBeforeAnySceneIsBuilt) {
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  Runtime rt(std::move(config));
  scenes::InstallPlatformServices(rt);
  const std::vector<FrameService*>& order = rt.frameServices();
  auto at = [&](FrameService* s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  FrameService* physics = rt.FindService<PhysicsWorld>();
  FrameService* traffic = rt.FindService<TrafficService>();
  ASSERT_NE(physics, nullptr);
  ASSERT_NE(traffic, nullptr);
  EXPECT_LT(at(physics), at(traffic));
}

// Target for the wiring test: Open and Paint are published, and Paint takes a string so that an
// integer argument cannot fit it.
class Door : public Behaviour {
 public:
  static void Bind(MethodTable<Door>& m) {
    m.Add("Open", &Door::Open);
    m.Add("Paint", &Door::Paint);
  }
  void Open() {}
  void Paint(std::string) {}
};

TEST_F(SceneWiringTest, AButtonOrAnimationEventNamingAnUnboundMethodIsReportedAtBuild) {
  rt().LoadSceneWith("Hall", 20, [](Runtime& r) {
    GameObject& go = r.CreateObject("Door");
    auto& door = go.AddComponent<Door>();
    auto& button = go.AddComponent<Button>();
    button.onClick.AddPersistentListener(Ref<Component>(&door), "Open");
    button.onClick.AddPersistentListener(Ref<Component>(&door), "Opn");
    // The first listener is correct and must not be reported; "Opn" is not published, and 3 is no
    // string for Paint.
    button.onClick.AddPersistentListener(Ref<Component>(&door), "Paint", MethodArg{3});
    auto controller = std::make_shared<AnimatorController>("Swing");
    controller->AddState("Swing",
                         MakeClip("Swing", 1, false, {{0.5f, "Open", {}}, {0.9f, "Shut", {}}}));
    go.AddComponent<Animator>().SetController(controller);
  });
  // With the clip's "Shut" that makes three problems. The animation comes first although the
  // button was wired before it, so the comparisons below depend on that order.
  const auto& problems = rt().sceneWiringProblems();
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0],
            "animation 'Swing' on 'Door' calls 'Shut', which no behaviour of the "
            "object publishes");
  EXPECT_EQ(problems[1], "Button 'Door' onClick calls Door.Opn on 'Door', which is not bound");
  EXPECT_EQ(problems[2],
            "Button 'Door' onClick calls Door.Paint on 'Door' with an argument of the wrong kind");
  EXPECT_TRUE(LogContains("scene \"Hall\": Button 'Door' onClick calls Door.Opn"));
}

}  // namespace
