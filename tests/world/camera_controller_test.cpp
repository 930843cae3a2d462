/*
 * Runs the same checks on two orbit cameras, CameraController and CommentedCameraController, by
 * way of a typed fixture that is built once for each. A test sets an input, steps a frame, and
 * then reads the camera's angles, position or field of view, since the camera answers only when a
 * frame runs. The last test puts both into one scene and shows that they listen to different input
 * sources.
 */
#include "world/camera_controller.h"

#include "tests/world/world_fixture.h"

namespace {

template <class T>
class OrbitCameraTest : public WorldTest {
 protected:
  OrbitCameraTest() {
    hero_ = &Player({3, 0, 4});
    GameObject& go = MakeObject("OrbitCamera");
    go.tag = "MainCamera";
    // The height of 1.6 becomes the offset kept above the player, while x and z are taken over
    // from him.
    go.transform().SetPosition({0, 1.6f, 0});
    lens_ = &go.AddComponent<::Camera>();
    orbit_ = &go.AddComponent<T>();
  }
  // One frame with the look axes moved (fed through the engine, which both variants see).
  void Look(float x, float y) {
    input().SetAxis("Mouse X", x);
    input().SetAxis("Mouse Y", y);
    StepFrames(1);
  }
  GameObject* hero_;
  ::Camera* lens_;
  T* orbit_;
};
using Variants = ::testing::Types<CameraController, CommentedCameraController>;
TYPED_TEST_SUITE(OrbitCameraTest, Variants);

TYPED_TEST(OrbitCameraTest, SitsAboveThePlayerAndKeepsItsPitchWithinTheLimits) {
  this->StepFrames(1);
  EXPECT_EQ(this->orbit_->player.get(), this->hero_);
  EXPECT_NEAR(this->orbit_->offsetDistanceY, 1.6f, 1e-5f);
  EXPECT_TRUE(Near(this->orbit_->transform().position(), {3, 1.6f, 4}));

  struct Step {
    float x, y;
    float yaw, pitch;  // accumulated, after the step
  };
  // Each unit of an axis turns the view by 5 degrees, and the pitch is held between -45 and 40.
  // From 10, a y of 10 would give 60 and stops at 40. The limited value is what is kept: after the
  // push far below -45, a y of 3 leads straight to -30.
  const Step steps[] = {
      {1, 2, 5, 10},      {0, 10, 5, 40},   {0, 1, 5, 40},
      {-2, -30, -5, -45}, {0, -1, -5, -45}, {0, 3, -5, -30},
  };
  for (const Step& s : steps) {
    this->Look(s.x, s.y);
    EXPECT_NEAR(this->orbit_->mouseX, s.yaw, 1e-4f);
    EXPECT_NEAR(this->orbit_->mouseY, s.pitch, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(this->orbit_->transform().rotation(),
                                  Quaternion::Euler(-s.pitch, s.yaw, 0)),
                0, 0.1f);
  }
  this->hero_->transform().SetPosition({-1, 2, 0});
  this->StepFrames(1);
  EXPECT_TRUE(Near(this->orbit_->transform().position(), {-1, 3.6f, 0}));
}

TYPED_TEST(OrbitCameraTest, LocksTheCursorUnlessItLooksOnlyWhileTheButtonIsHeld) {
  this->StepFrames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible());

  // The fixture's own camera has already locked the cursor, so this half needs a fresh runtime.
  // The fixture's pointers must not be used after it.
  this->RestartRuntime();
  scenes::InstallPlatformServices(this->rt());
  GameObject& go = this->MakeObject("OrbitCamera");
  auto& orbit = go.template AddComponent<TypeParam>();
  orbit.clickToMoveCamera = true;
  this->Player({0, 0, 0});
  this->StepFrames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  this->input().SetAxis("Mouse X", 1);
  this->StepFrames(1);
  EXPECT_EQ(orbit.mouseX, 0);  // no look without the button
  this->input().SetButton("Fire2", true);
  this->input().SetAxis("Mouse X", 1);
  this->StepFrames(1);
  EXPECT_NEAR(orbit.mouseX, 5, 1e-4f);
}

TYPED_TEST(OrbitCameraTest, TheWheelZoomsTheMainCamera) {
  this->StepFrames(1);
  this->input().AddScroll(1);  // 0.1 of the axis per notch
  this->StepFrames(1);
  EXPECT_NEAR(this->lens_->fieldOfView, 60 - 0.1f * 5 * 2, 1e-3f);
  this->orbit_->canZoom = false;
  this->input().AddScroll(1);
  this->StepFrames(1);
  EXPECT_NEAR(this->lens_->fieldOfView, 59, 1e-3f);
  // However far it is wound, the view stays a view.
  this->orbit_->canZoom = true;
  // Ten notches take 10 degrees a frame, so without a limit the 60 would be used up after six
  // frames.
  for (int i = 0; i < 200; ++i) {
    this->input().AddScroll(10);
    this->StepFrames(1);
  }
  EXPECT_GE(this->lens_->fieldOfView, 1);
}

using OrbitSourceTest = WorldTest;

TEST_F(OrbitSourceTest, TheKitVariantReadsTheKitsAxesAndLockAndTheOtherTheEngines) {
  Player({0, 0, 0});
  auto& kit = MakeObject("KitCamera").AddComponent<CameraController>();
  StepFrames(1);
  EXPECT_TRUE(TouchInput::cursorLocked());
  auto& engine = MakeObject("EngineCamera").AddComponent<CommentedCameraController>();
  // Only the kit's input receives this value: 0.5 times 5 turns the kit camera by 2.5, and the
  // other stays at 0.
  TouchInput::SetAxis("Mouse X", 0.5f);  // an on-screen look pad
  StepFrames(1);
  EXPECT_NEAR(kit.mouseX, 2.5f, 1e-4f);
  EXPECT_EQ(engine.mouseX, 0);
}

}  // namespace
