#include "world/rotate.h"

#include "tests/world/world_fixture.h"

namespace {

class RotateTest : public WorldTest {
 protected:
  RotateTest() {
    stage_ = &MakeObject("Stage");
    stage_->transform().SetPosition({1, 0, 2});
    GameObject& rig = MakeObject("CameraRig");
    rig.transform().SetPosition({1, 1.5f, -2});  // 4 m in front of the stage
    GameObject& lens = MakeObject("Lens", &rig.transform());
    cam_ = &lens.AddComponent<::Camera>();
    turntable_ = &rig.AddComponent<Rotate>();
    turntable_->vehicleRoot = Ref(stage_);
  }
  // The rig's heading around the stage, degrees.
  float Heading() {
    Vector3 d = turntable_->transform().position() - stage_->transform().position();
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
  }
  GameObject* stage_;
  ::Camera* cam_;
  Rotate* turntable_;
};

TEST_F(RotateTest, LeftAloneInTouchModeItDriftsATenthOfADegreeAFrame) {
  StepFrames(600);
  EXPECT_NEAR(turntable_->x, 5 * 0.02f, 1e-4f);
  const float before = Heading();
  StepFrames(1);
  EXPECT_NEAR(std::remainder(Heading() - before, 360.0f), 0.1f, 1e-3f);
  // The orbit keeps the distance and height to the stage.
  Vector3 d = turntable_->transform().position() - stage_->transform().position();
  EXPECT_NEAR(std::hypot(d.x, d.z), 4, 1e-3f);
  EXPECT_NEAR(d.y, 1.5f, 1e-4f);
  EXPECT_NEAR(cam_->fieldOfView, 60, 1e-3f);
}

TEST_F(RotateTest, ADraggingFingerTurnsItUpToTenDegreesAFrameAndARestingOneHoldsIt) {
  cam_->fieldOfView = 30;
  input().TouchDown(0, {100, 100});
  StepFrames(1);  // the touch begins
  float x = turntable_->x;
  float fov = cam_->fieldOfView;
  const float dt = static_cast<float>(kFrame);
  // A fast drag counts as 2 pixels a frame at most.
  input().TouchMove(0, {160, 100});
  StepFrames(1);
  float goal = 5 * 2.0f;
  EXPECT_NEAR(turntable_->x, x + (goal - x) * 3 * dt, 1e-4f);
  // Clamped into 40..60, then eased toward 60.
  EXPECT_NEAR(cam_->fieldOfView, 40 + (60 - 40) * dt, 1e-3f);
  EXPECT_LT(fov, 40);

  x = turntable_->x;
  fov = cam_->fieldOfView;
  const float heading = Heading();
  StepFrames(1);  // the finger rests
  EXPECT_EQ(turntable_->x, x);
  EXPECT_EQ(cam_->fieldOfView, fov);
  EXPECT_NEAR(std::remainder(Heading() - heading, 360.0f), x, 1e-3f);  // still turning by x

  for (int i = 0; i < 300; ++i) {
    input().TouchMove(0, {160.0f + 10 * (i + 1), 100});
    StepFrames(1);
  }
  EXPECT_NEAR(turntable_->x, 10, 1e-3f);

  // Two fingers are not a drag: back to the drift.
  input().TouchDown(1, {500, 500});
  StepFrames(400);
  EXPECT_NEAR(turntable_->x, 0.1f, 1e-3f);
}

TEST_F(RotateTest, InMouseModeTheHeldButtonTurnsAndZoomsIn) {
  turntable_->checkbutton = true;
  StepFrames(400);
  EXPECT_NEAR(turntable_->x, 5 * 0.01f, 1e-4f);
  EXPECT_EQ(cam_->fieldOfView, 60);

  input().SetMouseButton(0, true);
  for (int i = 0; i < 400; ++i) {
    input().SetAxis("Mouse X", -7);  // clamped to -2
    StepFrames(1);
  }
  EXPECT_NEAR(turntable_->x, -10, 1e-3f);
  EXPECT_EQ(cam_->fieldOfView, 40);
  input().SetMouseButton(0, false);
  StepFrames(1);
  EXPECT_EQ(cam_->fieldOfView, 60);
}

TEST_F(RotateTest, WithoutARootOrACameraItStillRunsQuietly) {
  turntable_->vehicleRoot.reset();
  rt().Destroy(cam_);
  const Vector3 at = turntable_->transform().position();
  StepFrames(10);
  EXPECT_TRUE(Near(turntable_->transform().position(), at));
  EXPECT_GT(turntable_->x, 0);
  EXPECT_EQ(LogCount("error"), 0);
}

}  // namespace
