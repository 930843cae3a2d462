/*
 * Tests fpsDisplay in three parts: the text made from deltaTime, the smoothing that updates
 * deltaTime each frame, and the label drawn through the GUI service. The first part sets deltaTime
 * by hand; the others step frames and let the component update it.
 */
#include "utilities/fps_display.h"

#include <gtest/gtest.h>

#include "platform/ui/gui.h"
#include "tests/support/runtime_fixture.h"

namespace {

class FpsDisplayTest : public RuntimeTest {};

TEST_F(FpsDisplayTest, ReadOutFormatsTimeAndRate) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {1.0f / 60, "16.7 ms (60 fps)"}, {1.0f / 30, "33.3 ms (30 fps)"}, {0.05f, "50.0 ms (20 fps)"},
      {0.1f, "100.0 ms (10 fps)"},     {0.4f, "400.0 ms (3 fps)"},  // 2.5 rounds away from zero
      {0.00125f, "1.3 ms (800 fps)"},                               // 1.25 likewise
      {0.019f, "19.0 ms (53 fps)"},
  };
  auto& d = MakeObject("Fps").AddComponent<fpsDisplay>();
  for (const Case& c : cases) {
    d.deltaTime = c.seconds;
    EXPECT_EQ(d.ReadOut(), c.text) << c.seconds;
  }
}

TEST_F(FpsDisplayTest, SmoothsTenPercentTowardsEachRealFrame) {
  auto& d = MakeObject("Fps").AddComponent<fpsDisplay>();
  StepFrames(1, 0.1);
  // A tenth of the gap is closed per frame: 0 + 0.1 * 0.1 = 0.01, then 0.01 + 0.1 * 0.09 = 0.019.
  EXPECT_FLOAT_EQ(d.deltaTime, 0.01f);
  EXPECT_EQ(d.ReadOut(), "10.0 ms (100 fps)");
  StepFrames(1, 0.1);
  EXPECT_FLOAT_EQ(d.deltaTime, 0.019f);
  // Real frame time: a paused game still converges on how fast it draws.
  Time::SetTimeScale(0);
  // After 200 frames only 0.9^200 of the starting gap is left, far below the one decimal shown.
  StepFrames(200, 1.0 / 30);
  EXPECT_EQ(d.ReadOut(), "33.3 ms (30 fps)");
}

TEST_F(FpsDisplayTest, DrawsAcrossTheTopInWhiteSizedByTheScreenHeight) {
  struct Case {
    int w, h;
    Rect rect;
    int fontSize;
  };
  // Box height 2h/100 and font size 2h/20, both in whole pixels.
  const Case cases[] = {
      {1280, 720, Rect(0, 0, 1280, 14), 72},
      {1080, 1917, Rect(0, 0, 1080, 38), 191},
      {800, 49, Rect(0, 0, 800, 0), 4},
  };
  auto& d = MakeObject("Fps").AddComponent<fpsDisplay>();
  const Gui& gui = rt().Service<GuiService>().gui();
  for (const Case& c : cases) {
    rt().SetResolution(c.w, c.h, true);
    StepFrames(1, 0.1);
    // Exactly one call on every pass means the list holds the latest frame's drawing only.
    ASSERT_EQ(gui.calls().size(), 1u);
    const GuiCall& call = gui.calls().front();
    EXPECT_EQ(call.kind, GuiCall::Kind::Label);
    // For a height of 1917, 3834 / 100 gives a box of 38 and 3834 / 20 a font of 191, fractions
    // dropped; at 49 the box height reaches 0.
    EXPECT_EQ(call.rect, c.rect) << c.h;
    EXPECT_EQ(call.style.fontSize, c.fontSize) << c.h;
    EXPECT_EQ(call.style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(call.style.color, Color::white());
    EXPECT_EQ(call.text, d.ReadOut());
  }
  // Three frames of 0.1 s smooth to 0.01, 0.019 and 0.0271 s, and 1 / 0.0271 rounds to 37.
  EXPECT_EQ(gui.calls().front().text, "27.1 ms (37 fps)");
}

}  // namespace
