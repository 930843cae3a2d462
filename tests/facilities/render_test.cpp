#include "platform/render/render.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
class RenderTest : public RuntimeTest {
 protected:
  // A camera at the origin looking down +z, 90 degrees high, on a 2:1 screen.
  Camera& MakeCamera(const std::string& name, const std::string& tag = "MainCamera") {
    auto& go = MakeObject(name);
    go.tag = tag;
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 90;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 100;
    cam.aspectOverride = 2;
    return cam;
  }
  Renderer& MakeBox(Vector3 at, float size = 1) {
    auto& go = MakeObject("Box");
    go.transform().SetLocalPosition(at);
    go.transform().SetLocalScale({size, size, size});
    return go.AddComponent<Renderer>();
  }
};

TEST_F(RenderTest, FrustumTestOfPointsAndBoxes) {
  Camera& cam = MakeCamera("Main");
  struct Case {
    Vector3 p;
    bool in;
  } points[] = {
      {{0, 0, 10}, true},   {{0, 0, 0.5f}, false},  // before the near plane
      {{0, 0, 150}, false},                         // past the far plane
      {{0, 0, -10}, false},                         // behind
      {{19, 0, 10}, true},  {{21, 0, 10}, false},   // half width at z=10 is 20
      {{0, 9, 10}, true},   {{0, 11, 10}, false},   // half height is 10
  };
  for (const auto& c : points)
    EXPECT_EQ(cam.InFrustum(c.p), c.in) << c.p.x << "," << c.p.y << "," << c.p.z;
  // A box whose centre is outside but whose edge reaches in is in view.
  EXPECT_TRUE(cam.InFrustum(Bounds{{21, 0, 10}, {1.5f, 1.5f, 1.5f}}));
  EXPECT_FALSE(cam.InFrustum(Bounds{{25, 0, 10}, {1, 1, 1}}));

  Vector3 v = cam.WorldToViewportPoint({10, -5, 10});
  EXPECT_NEAR(v.x, 0.75f, 1e-5f);
  EXPECT_NEAR(v.y, 0.25f, 1e-5f);
  EXPECT_NEAR(v.z, 10.0f, 1e-5f);
  // Turned to face +x, the same point is now off to the left.
  cam.transform().SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(cam.InFrustum(Vector3{10, 0, 0}));
  EXPECT_FALSE(cam.InFrustum(Vector3{0, 0, 10}));
}

TEST_F(RenderTest, RenderersAreVisibleToAnyEnabledCamera) {
  Camera& main = MakeCamera("Main");
  Renderer& ahead = MakeBox({0, 0, 10});
  Renderer& behind = MakeBox({0, 0, -10});
  Renderer& big = MakeBox({0, 0, -1}, 6);  // centre behind, front face past the near plane
  EXPECT_TRUE(ahead.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_TRUE(big.isVisible());

  Camera& rear = MakeCamera("Rear", "Untagged");
  rear.transform().SetEulerAngles({0, 180, 0});
  EXPECT_TRUE(behind.isVisible());
  rear.set_enabled(false);
  EXPECT_FALSE(behind.isVisible());
  ahead.set_enabled(false);
  EXPECT_FALSE(ahead.isVisible());

  EXPECT_EQ(Camera::main(), &main);
  main.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);  // the rear camera is not tagged
}

TEST_F(RenderTest, MaterialsAreCopiedOnFirstUseAndKeepKeywords) {
  auto shared = std::make_shared<Material>("Hero");
  shared->EnableKeyword("_EMISSION");
  Renderer& a = MakeBox({});
  Renderer& b = MakeBox({});
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);
  a.material().mainTexture = "Skin2";
  a.material().DisableKeyword("_EMISSION");
  EXPECT_EQ(a.material().name, "Hero (Instance)");
  EXPECT_EQ(b.sharedMaterial()->mainTexture, "");
  EXPECT_TRUE(b.sharedMaterial()->IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(a.material().IsKeywordEnabled("_EMISSION"));
  a.material().SetColor("_Color", Color::red());
  EXPECT_EQ(a.material().color, Color::red());

  RenderSettings::RegisterSky("Night", {0.02f, 0.02f, 0.1f, 1});
  RenderSettings::SetSkybox("Night");
  EXPECT_EQ(RenderSettings::skyColor(), Color(0.02f, 0.02f, 0.1f, 1));
  RenderSettings::SetSkybox("Unknown");
  EXPECT_EQ(RenderSettings::skybox(), "Unknown");
}
}  // namespace
