/*
 * Runs tweens on real game objects in stepped time and compares positions, scales, rotations and
 * alpha with values worked out by hand. A static Tween call starts a tween and returns a handle
 * that sets ease, delay, loops and callback; the value then changes only as the test steps time,
 * so each check follows a step or a kill. Tweens that end, are killed or lose their target become
 * inactive, and finished ones leave the shared TweenService, whose count must return to 0. The
 * later tests cover additive turns, which have to combine with other changes to the same rotation.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

namespace {
using TweenTest = RuntimeTest;

// Most points can be checked by hand: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125. OutBack and
// OutElastic pass 1 on their way, so eased values must not be clamped to 0..1.
TEST(Ease, KnownPoints) {
  struct Case {
    Ease ease;
    float t, expect;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},        {Ease::InSine, 0.5f, 0.292893f},
      {Ease::OutSine, 0.5f, 0.707107f},    {Ease::InOutSine, 0.25f, 0.146447f},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::OutBack, 0.5f, 1.087698f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expect, 1e-5f) << static_cast<int>(c.ease) << " " << c.t;
  // The loop relies on OutBounce being the last enumerator and on the values running from 0
  // without gaps; an ease added after it would not be tested.
  for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6f) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6f) << e;
  }
}

TEST_F(TweenTest, MoveWithDelayEndsOnTargetAndCallsBack) {
  auto& go = MakeObject("Coin");
  int done = 0;
  Tween::Move(go.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
    ++done;
  });
  StepSeconds(0.5);
  EXPECT_NEAR(go.transform().position().x, 0.0f, 1e-3f);  // still waiting
  // One second in all, less the 0.5 s delay, leaves half of the one-second move: x = 5.
  StepSeconds(0.5);
  EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-3f);
  // The tween ends at 1.5 s; stepping to 1.6 s leaves room for frame rounding. The final position
  // is then compared as the target itself, without the wider tolerance used on the way.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(go.transform().position().x, 10.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rt().Service<TweenService>().count(), 0);
}

TEST_F(TweenTest, PingPongGoesThereAndBackForItsCycles) {
  auto& go = MakeObject("Badge");
  bool finished = false;
  // Each of the four cycles is one way and lasts 0.5 s: 1 to 2, back to 1, and again, 2 s in
  // total.
  TweenHandle h = Tween::Scale(go.transform(), 2, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(4, LoopType::PingPong)
                      .OnComplete([&] { finished = true; });
  struct Point {
    double at;
    float scale;
  } points[] = {{0.25, 1.5f}, {0.5, 2}, {0.75, 1.5f}, {1.25, 1.5f}, {1.75, 1.5f}};
  double now = 0;
  for (const auto& p : points) {
    // The points hold absolute times, so only the difference from the last one is stepped.
    StepSeconds(p.at - now);
    now = p.at;
    EXPECT_NEAR(go.transform().localScale().x, p.scale, 1e-3f) << p.at;
  }
  EXPECT_TRUE(h.active());
  // This brings the time to 2.05 s, just past the end of the fourth cycle.
  StepSeconds(0.3);
  EXPECT_TRUE(finished);
  EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.0f);  // four cycles end where they began

  // Endless restart loops until killed.
  TweenHandle spin = Tween::Rotate(go.transform(), {0, 90, 0}, 0.2f).SetLoops(-1);
  StepSeconds(5);
  EXPECT_TRUE(spin.active());
  spin.Kill();
  EXPECT_FALSE(spin.active());
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
  auto& panel = MakeObject("Panel").AddComponent<Image>();
  auto& hint = MakeObject("Hint").AddComponent<Text>();
  Tween::Fade(panel, 0, 1).SetEase(Ease::Linear).SetUnscaledTime();
  Tween::Fade(hint, 0, 1).SetEase(Ease::Linear);
  // StepSeconds counts real time, so frames go on at scale 0. The panel's unscaled fade moves
  // while the hint's clock stands still.
  Time::SetTimeScale(0);
  StepSeconds(0.5);
  EXPECT_NEAR(panel.color.a, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(hint.color.a, 1.0f);
  Time::SetTimeScale(1);
  StepSeconds(0.5);
  // The hint is only half faded after a full second, because the paused half second did not count
  // for it.
  EXPECT_NEAR(hint.color.a, 0.5f, 1e-3f);
}

TEST_F(TweenTest, TweensEndQuietlyWithTheirTarget) {
  auto& go = MakeObject("Enemy");
  auto& label = MakeObject("Label").AddComponent<Text>();
  bool called = false;
  TweenHandle move = Tween::Move(go.transform(), {0, 5, 0}, 1).OnComplete([&] { called = true; });
  TweenHandle fade = Tween::Fade(label, 0, 1).OnComplete([&] { called = true; });
  StepSeconds(0.2);
  // One target is a whole object and the other just a component, and both go while their tweens
  // are still running. Neither completion callback may fire, as it could touch what is gone.
  Destroy(&go);
  Destroy(&label);
  StepSeconds(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(fade.active());

  // Killing by object, optionally jumping to the end.
  auto& box = MakeObject("Box");
  auto& img = box.AddComponent<Image>();
  Tween::Scale(box.transform(), 3, 1);
  Tween::Fade(img, 0.25f, 1).OnComplete([&] { called = true; });
  // Killing by object reaches tweens on its transform and on its components alike, hence 2.
  // Passing true applies the end values and runs OnComplete.
  EXPECT_EQ(Tween::Kill(box, true), 2);
  EXPECT_TRUE(called);
  EXPECT_FLOAT_EQ(img.color.a, 0.25f);
  EXPECT_FLOAT_EQ(box.transform().localScale().y, 3.0f);
}
}  // namespace

namespace {
// Degrees between two rotations.
float Off(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

// The axe's recall: a rotation tween and an additive turn on one object at once.
TEST_F(TweenTest, BlendableTurnRunsAlongsideARotationTween) {
  auto& axe = MakeObject("Axe");
  axe.transform().SetLocalEulerAngles({10, 20, 30});
  Tween::Rotate(axe.transform(), {-90, -90, 0}, 0.2f).SetEase(Ease::InOutSine);
  Tween::BlendableLocalRotateBy(axe.transform(), {90, 0, 0}, 0.5f).SetEase(Ease::Linear);
  StepSeconds(0.1);
  // Half-way through the rotation tween, with a fifth of the turn added on top.
  const Quaternion to = Quaternion::Euler(-90, -90, 0);
  // At 0.1 s the eased rotation is half done, and each angle is the mean of start and end: (10 -
  // 90) / 2 = -40, (20 - 90) / 2 = -35, 30 / 2 = 15. The turn has done 0.1 / 0.5 of 90, which is
  // 18 degrees. It is multiplied on the right, so it acts about the object's own axis.
  EXPECT_LT(Off(axe.transform().localRotation(),
                Quaternion::Euler(-40, -35, 15) * Quaternion::AngleAxis(18, Vector3::right())),
            1.0f);
  StepSeconds(0.5);
  EXPECT_LT(Off(axe.transform().localRotation(), to * Quaternion::AngleAxis(90, Vector3::right())),
            0.1f);
  EXPECT_EQ(rt().Service<TweenService>().count(), 0);
}

TEST_F(TweenTest, BlendableTurnsAddUpAndKeepWhatGameCodeDoes) {
  auto& wheel = MakeObject("Wheel");
  Tween::BlendableLocalRotateBy(wheel.transform(), {0, 90, 0}, 0.5f);
  Tween::BlendableLocalRotateBy(wheel.transform(), {0, 45, 0}, 0.25f).SetEase(Ease::InOutSine);
  StepSeconds(0.2);
  wheel.transform().Rotate({0, 30, 0});  // game code turns it meanwhile
  StepSeconds(0.4);
  // 90 + 45 + 30 = 165. The sum holds only if each tween adds its own change per frame; writing an
  // absolute rotation would wipe out the 30 degrees from game code.
  EXPECT_LT(Off(wheel.transform().localRotation(), Quaternion::Euler(0, 165, 0)), 0.1f);

  // Restart loops turn further each cycle; ping-pong comes back.
  auto& spinner = MakeObject("Spinner");
  // Three restarts of 60 degrees end at 180, not back at 60.
  Tween::BlendableLocalRotateBy(spinner.transform(), {0, 0, 60}, 0.1f).SetLoops(3);
  auto& rocker = MakeObject("Rocker");
  Tween::BlendableLocalRotateBy(rocker.transform(), {40, 0, 0}, 0.1f)
      .SetLoops(2, LoopType::PingPong);
  StepSeconds(0.5);
  EXPECT_LT(Off(spinner.transform().localRotation(), Quaternion::Euler(0, 0, 180)), 0.1f);
  EXPECT_LT(Off(rocker.transform().localRotation(), Quaternion::identity()), 0.1f);

  // Killed where it is, it keeps its share so far; completed, it adds the rest.
  auto& a = MakeObject("A");
  auto& b = MakeObject("B");
  TweenHandle ha = Tween::BlendableLocalRotateBy(a.transform(), {0, 100, 0}, 1).SetEase(Ease::Linear);
  TweenHandle hb = Tween::BlendableLocalRotateBy(b.transform(), {0, 100, 0}, 1).SetEase(Ease::Linear);
  StepSeconds(0.5);
  ha.Kill();
  hb.Kill(true);
  // Stepping on after both kills shows that neither turn continues: a keeps its 50 degrees, and b
  // has received the remaining 50 at once.
  StepSeconds(1);
  EXPECT_NEAR(a.transform().localEulerAngles().y, 50, 1.0f);
  EXPECT_NEAR(b.transform().localEulerAngles().y, 100, 0.1f);
}
}  // namespace
