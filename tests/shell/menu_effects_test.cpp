/*
 * Runs the small menu effects against simulated time and reads back the scale, alpha, enabled or
 * active state they leave. Where a component uses its lists or targets as it starts, the test adds
 * it to an inactive object, fills in the fields and then activates the object, since an earlier
 * start would find them unset. Counting the running routines shows whether a loop has ended or
 * been doubled.
 */
#include "shell/menu_effects.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

namespace {

class EffectsTest : public RuntimeTest {};

TEST_F(EffectsTest, OutlineSequenceShowsEachImageForItsDelayInTurn) {
  std::vector<GameObject*> images;
  GameObject& holder = MakeObject("Outlines");
  holder.SetActive(false);
  auto& sequence = holder.AddComponent<OutlineSequence>();
  for (int k = 0; k < 3; ++k) {
    images.push_back(&MakeObject("Outline" + std::to_string(k)));
    images.back()->SetActive(false);
    sequence.outlineImages.push_back(Ref(images.back()));
  }
  // One character per image, 1 for active, so "010" means that just the second one is lit.
  auto shown = [&] {
    std::string s;
    for (GameObject* o : images) s += o->activeSelf() ? '1' : '0';
    return s;
  };
  holder.SetActive(true);
  EXPECT_EQ(shown(), "100");
  const struct {
    double at;
    const char* expected;
  } steps[] = {{0.25, "100"}, {0.5, "010"}, {1.0, "001"}, {1.5, "100"}, {2.0, "010"}};
  double now = 0;
  for (auto s : steps) {
    // Each step lands 0.01 past its mark, clear of the switch itself. An image is lit for half a
    // second, so three of them come round again at 1.5.
    StepSeconds(s.at - now + 0.01);
    now = s.at + 0.01;
    EXPECT_EQ(shown(), s.expected) << "at " << s.at;
  }
  // Enabled again, it does not run a second loop beside the first.
  sequence.set_enabled(false);
  sequence.set_enabled(true);
  StepFrames(1);
  EXPECT_EQ(rt().runningRoutines(), 1u);
}

TEST_F(EffectsTest, OutlineSequenceWithoutImagesEndsAtOnce) {
  auto& sequence = MakeObject("Empty").AddComponent<OutlineSequence>();
  (void)sequence;
  StepFrames(3);
  EXPECT_EQ(rt().runningRoutines(), 0u);
}

TEST_F(EffectsTest, ButtonScalerEnlargesThePressedButton) {
  GameObject& row = MakeObject("Row");
  row.SetActive(false);
  auto& scaler = row.AddComponent<ButtonScaler>();
  std::vector<Button*> buttons;
  for (int k = 0; k < 3; ++k) {
    buttons.push_back(&MakeObject("B" + std::to_string(k)).AddComponent<Button>());
    scaler.buttons.push_back(Ref(buttons.back()));
  }
  row.SetActive(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale().x, 1.1f);
  EXPECT_FLOAT_EQ(buttons[1]->transform().localScale().y, 1.0f);
  // The first button starts out enlarged; a click on another has to return it to 1.0 as well as
  // enlarge the one clicked.
  buttons[2]->Click();
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(buttons[2]->transform().localScale().z, 1.1f);
}

TEST_F(EffectsTest, ScaleEffectSwingsToItsTargetAndBackWhileOn) {
  EXPECT_FLOAT_EQ(ScaleBtnEffect::EaseOutElastic(0), 0.0f);
  EXPECT_FLOAT_EQ(ScaleBtnEffect::EaseOutElastic(1), 1.0f);
  EXPECT_GT(ScaleBtnEffect::EaseOutElastic(0.1f), 1.0f);  // the overshoot

  GameObject& go = MakeObject("Play");
  go.SetActive(false);
  auto& effect = go.AddComponent<ScaleBtnEffect>();
  effect.targetScale = Vector3(1.2f, 1.2f, 1.2f);
  go.SetActive(true);
  // Half a second takes the scale from 1.0 to 1.2 and the next half brings it back, so 0.25 into
  // the third it is on its way up again and past 1.1.
  StepSeconds(0.5, 0.05);
  EXPECT_NEAR(go.transform().localScale().x, 1.2f, 0.01f);
  StepSeconds(0.5, 0.05);
  EXPECT_NEAR(go.transform().localScale().y, 1.0f, 0.01f);
  StepSeconds(0.25, 0.05);
  EXPECT_GT(go.transform().localScale().z, 1.1f);
  // Switching off in mid-swing puts the scale back at once, with no frame stepped in between.
  effect.set_enabled(false);
  EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.0f);
}

TEST_F(EffectsTest, FaderFadesInToClearAndOutToOpaque) {
  auto& fader = MakeObject("Fader").AddComponent<UIFader>();
  fader.Fade(UIFader::FADE::FadeIn, 1.0f, 0.0f);  // no image: nothing happens
  EXPECT_EQ(rt().runningRoutines(), 0u);

  auto& image = MakeObject("Curtain").AddComponent<Image>();
  image.set_enabled(false);
  fader.img = Ref(&image);
  fader.Fade(UIFader::FADE::FadeIn, 1.0f, 0.5f);
  // The delay of 0.5 is still running at 0.4; at 0.6 the fade is 0.1 old, so alpha is near 0.9.
  StepSeconds(0.4);
  EXPECT_FALSE(image.enabled());
  StepSeconds(0.2);
  EXPECT_TRUE(image.enabled());
  EXPECT_GT(image.color.a, 0.85f);
  StepSeconds(0.4);  // half-way
  EXPECT_NEAR(image.color.a, 0.5f, 0.05f);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(image.color.a, 0.0f);
  EXPECT_FALSE(image.enabled());

  fader.Fade(UIFader::FADE::FadeOut, 0.0f, 0.0f);  // no duration: straight to the end
  StepFrames(2);
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  EXPECT_TRUE(image.enabled());
}

TEST_F(EffectsTest, GlassHintPlaysAgainAfterTheListCloses) {
  GameObject& list = MakeObject("Masks");
  auto& glass = list.AddComponent<GlassAnima>();
  auto& scroll = list.AddComponent<ScrollRect>();
  auto& anim = list.AddComponent<Animator>();
  GameObject& blocker = MakeObject("NoTouch");
  glass.NoTouchImage = Ref(&blocker);
  glass.MaskReack = Ref(&scroll);
  glass.GlassesScrollAnim = Ref(&anim);
  // Ends the hint: blocker off, scrolling on, animator off. Disabling the component reverses all
  // three, which is what readies the hint for the next opening.
  glass.SetOffAnim();
  EXPECT_FALSE(blocker.activeSelf());
  EXPECT_TRUE(scroll.enabled());
  EXPECT_FALSE(anim.enabled());
  glass.set_enabled(false);
  EXPECT_TRUE(blocker.activeSelf());
  EXPECT_FALSE(scroll.enabled());
  EXPECT_TRUE(anim.enabled());
  EXPECT_EQ(GlassAnima::instance.get().get(), &glass);
}

}  // namespace
