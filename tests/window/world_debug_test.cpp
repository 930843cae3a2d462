// The developer overlay's outlines: only the colliders in play, solid and trigger apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/window/world_renderer.h"
#include "platform/physics/collider.h"
#include "tests/support/runtime_fixture.h"

using namespace window;

namespace {

class WorldDebugTest : public RuntimeTest {
 protected:
  BoxCollider& Box(const std::string& name, Vector3 at, bool trigger = false) {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.isTrigger = trigger;
    return c;
  }
  // Outline lines drawn at x = `x` (each collider below sits at its own x).
  static size_t LinesAt(const WorldView& v, float x) {
    size_t n = 0;
    for (const DebugLine& l : v.debugLines) n += std::fabs(l.a.x - x) < 0.6f && std::fabs(l.b.x - x) < 0.6f;
    return n;
  }
};

TEST_F(WorldDebugTest, OutlinesOnlyEnabledCollidersOnActiveObjectsAsAsked) {
  Box("Wall", {0, 0, 0});
  Box("Zone", {10, 0, 0}, true);
  Box("Off", {20, 0, 0}).set_enabled(false);
  Box("Hidden", {30, 0, 0}).gameObject().SetActive(false);
  GameObject& late = Box("Late", {40, 0, 0}).gameObject();
  late.SetActive(false);
  StepFrames(1);
  late.SetActive(true);  // switched on this frame, outlined at once

  struct Case {
    bool colliders, triggers;
    size_t wall, zone;
  };
  for (const Case& c : {Case{true, false, 12, 0}, Case{false, true, 0, 12}, Case{true, true, 12, 12}}) {
    SCOPED_TRACE(std::to_string(c.colliders) + std::to_string(c.triggers));
    WorldView view;
    CollectDebug(rt(), WorldDebug{c.colliders, c.triggers, false}, view);
    EXPECT_EQ(LinesAt(view, 0), c.wall);
    EXPECT_EQ(LinesAt(view, 10), c.zone);
    EXPECT_EQ(LinesAt(view, 20), 0u);
    EXPECT_EQ(LinesAt(view, 30), 0u);
    EXPECT_EQ(LinesAt(view, 40), c.colliders ? 12u : 0u);
  }
}

}  // namespace
