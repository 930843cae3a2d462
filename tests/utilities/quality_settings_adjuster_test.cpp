/*
 * Steps a QualitySettingsAdjuster through simulated frames of a chosen length and compares the
 * screen size it picks with what it keeps in Prefs. In gameplay, about two seconds below 20 fps
 * take the resolution down one step, from 90% to 60% of the device's own size, while the main menu
 * puts that size back. Screen and Prefs are the shared state: both outlive a scene, and Prefs a
 * restart too. The order matters: the device's resolution is set first, then a scene loads and
 * records it unless usable originals are stored, and only then do frames run.
 */
#include "utilities/quality_settings_adjuster.h"

#include <gtest/gtest.h>

#include "platform/ui/gui.h"
#include "shell/profile_keys.h"
#include "tests/support/runtime_fixture.h"

namespace {

// A portrait phone whose sizes do not divide evenly, so floor and rounding differ.
constexpr int kDeviceWidth = 1080, kDeviceHeight = 1917;
constexpr double kSlowFrame = 0.1;  // 10 fps
constexpr float kLowSeconds = 2.0f;

struct Size {
  int w, h;
  bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.w << "x" << s.h; }

class AdjusterTest : public RuntimeTest {
 protected:
  AdjusterTest() { PowerOnDevice(); }

  // The device's own resolution, before the game changes anything.
  void PowerOnDevice() { rt().SetResolution(kDeviceWidth, kDeviceHeight, false); }

  // A scene holding just the adjuster, built and awoken the way scene loads do it.
  QualitySettingsAdjuster& LoadScene(SceneType type, float lowSeconds = kLowSeconds) {
    // Type and threshold are set inside the builder because the adjuster acts on them before the
    // load returns: a Mainmenu one has already restored the screen by then.
    QualitySettingsAdjuster* made = nullptr;
    rt().LoadSceneWith(type == SceneType::Gameplay ? "Level" : "Menu", 1, [&](Runtime& r) {
      made = &r.CreateObject("QualitySettings").AddComponent<QualitySettingsAdjuster>();
      made->thisSceneType = type;
      made->timerForFPS_Low = lowSeconds;
    });
    return *made;
  }

  Size screen() const { return {Screen::width(), Screen::height()}; }
  // -1 tells a counter never stored from a stored 0.
  int storedCounter() const { return Prefs::GetInt(keys::ScreenResolutionCounter, -1); }
};

TEST_F(AdjusterTest, SlowGameplayStepsDownFourTimesAndThenHolds) {
  auto& q = LoadScene(SceneType::Gameplay);
  EXPECT_EQ(Prefs::GetInt(keys::GotOriginals), 1);
  EXPECT_EQ(Prefs::GetInt(keys::OriginalResolutionWidth), kDeviceWidth);
  EXPECT_EQ(Prefs::GetInt(keys::OriginalResolutionHeight), kDeviceHeight);
  EXPECT_TRUE(Screen::fullScreen());

  struct Step {
    int frames;
    // Percentages of the original with the fraction cut off: 80% of 1917 is 1533.6 and gives 1533,
    // where rounding would give 1534.
    Size size;
    // From the second step on, the stored value trails the live counter by one, which decides
    // where a restart resumes.
    int stored, counter;
  };
  // Each step comes after about 2 s under 20 fps; the first one stores its counter raised.
  const Step steps[] = {
      {25, {972, 1725}, 1, 1},
      {20, {864, 1533}, 1, 2},
      {20, {756, 1341}, 2, 3},
      {20, {648, 1150}, 3, 4},
  };
  for (const Step& s : steps) {
    StepFrames(s.frames, kSlowFrame);
    SCOPED_TRACE(s.counter);
    EXPECT_EQ(screen(), s.size);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Size{Prefs::GetInt(keys::ScreenResolutionWidth),
                    Prefs::GetInt(keys::ScreenResolutionHeight)}),
              s.size);
    EXPECT_EQ(storedCounter(), s.stored);
    EXPECT_EQ(q.counter, s.counter);
    EXPECT_TRUE(Screen::fullScreen());
  }
  EXPECT_NEAR(q.currentFrameRate, 10.0f, 1e-3);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0334f);

  // Four steps are all there are.
  StepFrames(300, kSlowFrame);
  // Thirty slow seconds are fifteen times the threshold, yet neither the size nor the two counters
  // move past the fourth step.
  EXPECT_EQ(screen(), (Size{648, 1150}));
  EXPECT_EQ(storedCounter(), 3);
  EXPECT_EQ(q.counter, 4);
}

TEST_F(AdjusterTest, TwentyFramesPerSecondOrMoreNeverChangesTheResolution) {
  // 20 is the boundary itself: a frame of 0.05 s does not count as slow, even for thirty seconds.
  for (double fps : {20.0, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    auto& q = LoadScene(SceneType::Gameplay);
    StepSeconds(30, 1.0 / fps);
    EXPECT_NEAR(q.currentFrameRate, fps, 1e-2);
    EXPECT_EQ(q.counter, 0);
    EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
    EXPECT_FALSE(Prefs::HasKey(keys::ScreenResolutionWidth));
    EXPECT_FALSE(Prefs::HasKey(keys::ScreenResolutionCounter));
  }
}

TEST_F(AdjusterTest, RestartAfterTwoStepsResumesAtTheSecondStepAgain) {
  LoadScene(SceneType::Gameplay);
  StepFrames(45, kSlowFrame);
  ASSERT_EQ(screen(), (Size{864, 1533}));
  ASSERT_EQ(storedCounter(), 1);

  RestartRuntime();
  PowerOnDevice();
  auto& q = LoadScene(SceneType::Gameplay);
  // The remembered resolution is back before the first frame.
  EXPECT_EQ(screen(), (Size{864, 1533}));
  // Two steps were taken but 1 was stored, so the count resumes at 1 and the next slow spell sets
  // 80% once more, which the screen already has; only the one after it reaches 70%.
  EXPECT_EQ(q.counter, 1);
  EXPECT_FLOAT_EQ(q.screenWidth, kDeviceWidth);
  EXPECT_FLOAT_EQ(q.screenHeight, kDeviceHeight);

  StepFrames(25, kSlowFrame);
  EXPECT_EQ(screen(), (Size{864, 1533}));  // 80% again
  EXPECT_EQ(storedCounter(), 1);
  EXPECT_EQ(q.counter, 2);
  StepFrames(20, kSlowFrame);
  EXPECT_EQ(screen(), (Size{756, 1341}));
  EXPECT_EQ(storedCounter(), 2);
}

TEST_F(AdjusterTest, MainMenuRestoresTheOriginalAndNeverSteps) {
  LoadScene(SceneType::Gameplay);
  StepFrames(25, kSlowFrame);
  ASSERT_EQ(screen(), (Size{972, 1725}));

  auto& menu = LoadScene(SceneType::Mainmenu);
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
  StepFrames(100, kSlowFrame);
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
  EXPECT_EQ(menu.timer, 0.0f);
  EXPECT_EQ(storedCounter(), 1);

  // The next gameplay scene starts at the remembered step.
  auto& level = LoadScene(SceneType::Gameplay);
  EXPECT_EQ(screen(), (Size{972, 1725}));
  EXPECT_EQ(level.counter, 1);
}

TEST_F(AdjusterTest, OriginalsAreTakenOnceAndNotFromAReducedScreen) {
  LoadScene(SceneType::Gameplay);
  StepFrames(25, kSlowFrame);
  // A later scene sees the reduced screen but keeps measuring against the device's own.
  auto& next = LoadScene(SceneType::Gameplay);
  EXPECT_FLOAT_EQ(next.screenWidth, kDeviceWidth);
  EXPECT_EQ(Prefs::GetInt(keys::OriginalResolutionWidth), kDeviceWidth);
  StepFrames(25, kSlowFrame);
  // This is 80% of 1080, not a share of the reduced 972, 90% of which would be 874.
  EXPECT_EQ(screen(), (Size{864, 1533}));
}

TEST_F(AdjusterTest, SwitchingBetweenOptimalAndOriginalAndStartingOver) {
  auto& q = LoadScene(SceneType::Gameplay);
  q.UseOptimalResolution();  // nothing remembered yet
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
  StepFrames(45, kSlowFrame);
  ASSERT_EQ(screen(), (Size{864, 1533}));

  // This changes the screen only; the remembered size stays in Prefs, so the next call can bring
  // it back.
  q.UseOriginalResolution();
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
  q.UseOptimalResolution();
  EXPECT_EQ(screen(), (Size{864, 1533}));

  StepFrames(5, kSlowFrame);
  ASSERT_GT(q.timer, 0.0f);
  q.QualityChange();
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
  // Without the width nothing counts as remembered, so the height that stays has no effect on
  // UseOptimalResolution below.
  EXPECT_FALSE(Prefs::HasKey(keys::ScreenResolutionWidth));
  EXPECT_FALSE(Prefs::HasKey(keys::ScreenResolutionCounter));
  EXPECT_EQ(Prefs::GetInt(keys::ScreenResolutionHeight), 1533);  // left behind
  EXPECT_EQ(q.counter, 0);
  EXPECT_EQ(q.timer, 0.0f);
  q.UseOptimalResolution();  // forgotten
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));

  StepFrames(25, kSlowFrame);
  EXPECT_EQ(screen(), (Size{972, 1725}));
  EXPECT_EQ(storedCounter(), 1);
}

TEST_F(AdjusterTest, PauseDoesNotSpoilTheMeasurement) {
  auto& q = LoadScene(SceneType::Gameplay);
  StepFrames(5, 1.0 / 60);  // an interval is under way
  Time::SetTimeScale(0);
  // Sixty seconds of slow frames, thirty times the threshold, pass while game time stands still.
  StepFrames(600, kSlowFrame);
  EXPECT_EQ(q.timer, 0.0f);
  Time::SetTimeScale(1);
  StepSeconds(1, 1.0 / 60);  // closes the interval the pause fell into
  EXPECT_NEAR(q.currentFrameRate, 60.0f, 1e-2);
  EXPECT_EQ(screen(), (Size{kDeviceWidth, kDeviceHeight}));
}

TEST_F(AdjusterTest, BrokenStoredOriginalsAreTakenAgainFromTheScreen) {
  Prefs::SetInt(keys::GotOriginals, 1);
  // The height is not written and reads as 0, hence the 0x0 in the message; GotOriginals alone is
  // not enough to have the stored values accepted.
  Prefs::SetInt(keys::OriginalResolutionWidth, 0);
  auto& q = LoadScene(SceneType::Gameplay);
  EXPECT_TRUE(LogContains("stored original resolution 0x0 is not usable"));
  EXPECT_FLOAT_EQ(q.screenWidth, kDeviceWidth);
  EXPECT_EQ(Prefs::GetInt(keys::OriginalResolutionHeight), kDeviceHeight);
  StepFrames(25, kSlowFrame);
  EXPECT_EQ(screen(), (Size{972, 1725}));
}

TEST_F(AdjusterTest, CornerReadOutShowsRateStepAndBothResolutionsWhenAskedFor) {
  auto& q = LoadScene(SceneType::Gameplay);
  const Gui& gui = rt().Service<GuiService>().gui();
  StepFrames(25, kSlowFrame);
  EXPECT_TRUE(gui.calls().empty());  // off unless the scene asks for it

  q.showFpsInCorner = true;
  StepFrames(1, kSlowFrame);
  ASSERT_EQ(gui.calls().size(), 1u);
  const GuiCall& call = gui.calls().front();
  EXPECT_EQ(call.kind, GuiCall::Kind::Box);
  EXPECT_EQ(call.rect, Rect(0, 0, 420, 64));
  EXPECT_EQ(call.style.fontSize, 22);
  EXPECT_EQ(call.style.alignment, TextAnchor::MiddleCenter);
  // Compared as a whole, with the two spaces before Level; the original size stands in
  // parentheses, the current one last.
  EXPECT_EQ(call.text, "10 :  Level 1 : (1080x1917) : 972x1725");
}

}  // namespace
