/*
 * Checks the fight camera by placing players, stepping frames of a tenth of a second and comparing
 * positions with values worked out by hand. The camera takes the middle of its targets, adds its
 * height and distance, limits x, and moves a share of the remaining way each frame. The first
 * frame with a target jumps to the goal, so a test that wants to see easing has to step once
 * before it moves a player.
 */
#include "world/camera_follow.h"

#include "tests/world/world_fixture.h"

namespace {

class CameraFollowTest : public WorldTest {
 protected:
  CameraFollow& FightCamera(Vector3 at = {}) {
    GameObject& go = MakeObject("FightCamera");
    go.transform().SetPosition(at);
    return go.AddComponent<CameraFollow>();
  }
  Vector3 At(const CameraFollow& c) { return c.transform().position(); }
  static constexpr double kTenth = 0.1;  // frames of 0.1 s: fx = 0.3, fy = 0.2, fz = 0.3
};

TEST_F(CameraFollowTest, JumpsOnItsFirstFrameThenDampsEachAxisAtItsOwnRate) {
  GameObject& hero = Player({2, 1, 5});
  auto& cam = FightCamera({50, 50, 50});
  StepFrames(1, kTenth);
  EXPECT_TRUE(Near(At(cam), {2, 3, 10}));  // y = 1 - (-2); z = distance, depth not followed
  EXPECT_NEAR(Quaternion::Angle(cam.transform().rotation(), Quaternion(0, 180, -6, 0).Normalized()),
              0, 0.01f);
  // Looking back along z, tilted by the view angle.
  EXPECT_LT(cam.transform().forward().z, -0.99f);

  hero.transform().SetPosition({12, 11, 40});
  StepFrames(1, kTenth);
  // With the goal at x = 12 and y = 13, the frame covers 0.3 of the way in x and 0.2 in y, so both
  // end at 5. The player's new z of 40 changes nothing.
  EXPECT_TRUE(Near(At(cam), {2 + 10 * 0.3f, 3 + 10 * 0.2f, 10}));
  // A frame longer than the rate's reciprocal lands on the goal, never beyond it.
  cam.DampX = 100;
  // The rate times the frame is 10 here, which has to count as the whole way and no more.
  StepFrames(1, kTenth);
  EXPECT_NEAR(At(cam).x, 12, 1e-4f);
}

TEST_F(CameraFollowTest, FollowsDepthWhenAskedAndAveragesTheLiveTargets) {
  GameObject& a = Player({0, 0, 0}, "A");
  GameObject& b = Player({4, 2, 6}, "B");
  auto& cam = FightCamera();
  cam.FollowZAxis = true;
  StepFrames(1, kTenth);
  EXPECT_TRUE(Near(cam.MiddlePosition, {2, 1, 3}));
  // The middle (2, 1, 3) plus a height of 2 and a distance of 10 in depth.
  EXPECT_TRUE(Near(At(cam), {2, 3, 13}));

  rt().Destroy(&a);
  StepFrames(1, kTenth);  // the destroy lands at the end of this frame
  StepFrames(1, kTenth);
  EXPECT_TRUE(Near(cam.MiddlePosition, {4, 2, 6}));
  // The goal in z is now 6 + 10 = 16, and one frame brings the camera from 13 to 13.9. The frame
  // before did not move it, because A was still alive then.
  EXPECT_NEAR(At(cam).z, 13 + (16 - 13) * 0.3f, 1e-3f);

  // Every target gone: the middle stays where it was.
  rt().Destroy(&b);
  StepFrames(2, kTenth);
  EXPECT_TRUE(Near(cam.MiddlePosition, {4, 2, 6}));
}

TEST_F(CameraFollowTest, WithItsOnlyTargetDestroyedItKeepsTheLastMiddlePosition) {
  GameObject& hero = Player({3, 0, 0});
  auto& cam = FightCamera();
  StepFrames(1, kTenth);
  hero.transform().SetPosition({6, 0, 0});
  StepFrames(1, kTenth);
  rt().Destroy(&hero);
  StepFrames(1, kTenth);
  const float x = At(cam).x;
  StepFrames(3, kTenth);
  EXPECT_TRUE(Near(cam.MiddlePosition, {6, 0, 0}));
  // Losing the target freezes the middle, not the camera, which goes on toward x = 6 without
  // reaching it.
  EXPECT_GT(At(cam).x, x);  // still easing toward the kept middle
  EXPECT_LT(At(cam).x, 6);
}

TEST_F(CameraFollowTest, WithoutTargetsItLeavesTheCameraAlone) {
  auto& cam = FightCamera({7, 8, 9});
  StepFrames(3, kTenth);
  EXPECT_TRUE(Near(At(cam), {7, 8, 9}));
  // Players arriving later are picked up when the targets are read again.
  Player({1, 0, 0});
  // Targets are not searched for each frame, so players who arrive late are seen only after this
  // call. The camera then jumps to them, as on a first frame.
  cam.UpdatePlayerTargets();
  StepFrames(1, kTenth);
  EXPECT_NEAR(At(cam).x, 1, 1e-4f);
}

TEST_F(CameraFollowTest, XStaysBetweenItsBoundsOrTheWaveAreasLowerBound) {
  struct Case {
    const char* what;
    float heroX, minLeft, maxRight;
    bool useArea, hasArea;
    float areaX, areaOffset;
    float expected;
  };
  // MinLeft is the upper bound of x and MaxRight the lower one. With a wave area the lower bound
  // becomes the area's x plus the offset, 2 + 1.5 = 3.5, so a hero at -5 leaves the camera at 3.5.
  const Case cases[] = {
      {"inside", 3, 10, -10, false, false, 0, 0, 3},
      {"above the upper bound", 15, 10, -10, false, false, 0, 0, 10},
      {"below the lower bound", -15, 10, -10, false, false, 0, 0, -10},
      // The lower bound wins even where it lies above the upper one.
      {"lower bound above the upper", 0, 10, 20, false, false, 0, 0, 20},
      {"wave area", -5, 10, -10, true, true, 2, 1.5f, 3.5f},
      {"wave area, inside", 6, 10, -10, true, true, 2, 1.5f, 6},
      {"wave area missing", -15, 10, -10, true, false, 2, 1.5f, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a first frame of its own, in which the camera jumps to its goal and no
    // easing blurs the result.
    RestartRuntime();
    scenes::InstallPlatformServices(rt());
    Player({c.heroX, 0, 0});
    auto& cam = FightCamera();
    cam.MinLeft = c.minLeft;
    cam.MaxRight = c.maxRight;
    cam.UseWaveAreaCollider = c.useArea;
    cam.AreaColliderViewOffset = c.areaOffset;
    if (c.hasArea) {
      GameObject& area = MakeObject("WaveArea");
      area.transform().SetPosition({c.areaX, 0, 0});
      cam.CurrentAreaCollider = Ref(&area.AddComponent<BoxCollider>());
    }
    StepFrames(1, kTenth);
    EXPECT_NEAR(At(cam).x, c.expected, 1e-4f);
    // Without a collider the camera switches the option off by itself and falls back to the fixed
    // bound.
    EXPECT_EQ(cam.UseWaveAreaCollider, c.useArea && c.hasArea);
  }
}

TEST_F(CameraFollowTest, TheAdditionalOffsetShiftsTheViewWithoutFeedingTheFollow) {
  Player({0, 0, 0});
  auto& cam = FightCamera();
  cam.AdditionalOffset = {1, 0.5f, 0};
  // Were the offset fed back into the follow, sixty frames would let it build up. The camera has
  // to end just one offset away from its normal place at (0, 2, 10).
  StepFrames(60, kTenth);
  EXPECT_TRUE(Near(At(cam), {1, 2.5f, 10}));
}

TEST_F(CameraFollowTest, PublishesTheConfettiAtStart) {
  GameObject& confetti = MakeObject("Confetti");
  auto& cam = FightCamera();
  cam.particle = Ref(&confetti);
  // The static reference is empty until the camera's first frame, so code that reads it earlier
  // finds nothing.
  EXPECT_FALSE(CameraFollow::confettiParticle.get());
  StepFrames(1);
  EXPECT_EQ(CameraFollow::confettiParticle.get().get(), &confetti);
}

}  // namespace
