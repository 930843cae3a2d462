/*
 * Holds five independent interface effects: a button row that enlarges its selected entry, a
 * pulsing scale, images shown in turn, a switch between two states, and an alpha fade. The pulse
 * and the image loop begin in OnEnable, and OnDisable resets the one and stops the other. The
 * switch and the fade act when called, and each publishes a static instance in Awake.
 */
#include "shell/menu_effects.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

// ---- ButtonScaler ----

void ButtonScaler::Bind(MethodTable<ButtonScaler>& m) {
  m.Add("SetSelected", &ButtonScaler::SetSelected);
  m.Add("OnButtonClicked", &ButtonScaler::OnButtonClicked);
  m.Field("buttons", &ButtonScaler::buttons);
  m.Field("selectedScale", &ButtonScaler::selectedScale);
  m.Field("normalScale", &ButtonScaler::normalScale);
}

void ButtonScaler::Start() {
  Ref<ButtonScaler> self(this);
  for (int k = 0; k < static_cast<int>(buttons.size()); ++k) {
    if (!buttons[k]) continue;
    // k is copied, so each listener keeps its own index; the Ref covers a click that comes after
    // this component is gone.
    buttons[k]->onClick.AddListener([self, k] {
      if (self) self->SetSelected(k);
    });
  }
  if (!buttons.empty()) SetSelected(0);
}

// An index outside the list, such as -1, leaves all the buttons at normalScale.
void ButtonScaler::SetSelected(int k) {
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    if (!buttons[i]) continue;
    float s = i == k ? selectedScale : normalScale;
    buttons[i]->transform().SetLocalScale(Vector3(s, s, s));
  }
}

void ButtonScaler::OnButtonClicked(int k) { SetSelected(k); }

// ---- ScaleBtnEffect ----

void ScaleBtnEffect::Bind(MethodTable<ScaleBtnEffect>& m) {
  m.Field("targetScale", &ScaleBtnEffect::targetScale);
}

float ScaleBtnEffect::EaseOutElastic(float t) { return EaseValue(Ease::OutElastic, t); }

void ScaleBtnEffect::OnEnable() {
  // The scale it rests at is the one it had the first time it was switched on.
  if (!haveRest_) {
    restScale_ = transform().localScale();
    haveRest_ = true;
  }
  elapsed_ = 0;
}

// Out to the target in kSeconds, back in kSeconds, for ever (game time).
void ScaleBtnEffect::Update() {
  // Wrapping keeps the number small, so float steps stay accurate however long it runs.
  elapsed_ = std::fmod(elapsed_ + Time::deltaTime(), 2.0f * kSeconds);  // one out-and-back
  float phase = elapsed_ / kSeconds;
  float leg = std::floor(phase);
  float t = phase - leg;
  // The second leg runs the curve backwards: at 1.25 times kSeconds, leg is 1 and t is 0.25, which
  // becomes 0.75.
  if (static_cast<long long>(leg) % 2 == 1) t = 1.0f - t;
  float k = EaseOutElastic(t);
  // The elastic curve overshoots 1, so the scale swings past targetScale before it settles.
  transform().SetLocalScale(restScale_ + (targetScale - restScale_) * k);
}

void ScaleBtnEffect::OnDisable() {
  // Otherwise an object switched off in mid-pulse would stay at an in-between size.
  if (haveRest_) transform().SetLocalScale(restScale_);
}

// ---- OutlineSequence ----

void OutlineSequence::Bind(MethodTable<OutlineSequence>& m) {
  m.Field("outlineImages", &OutlineSequence::outlineImages);
  m.Field("delay", &OutlineSequence::delay);
}

void OutlineSequence::OnEnable() { cycle_ = StartCoroutine(Cycle()); }

// A disabled component would otherwise keep its loop and start a second one when enabled.
void OutlineSequence::OnDisable() {
  if (cycle_) StopCoroutine(cycle_);
  cycle_ = {};
}

Routine OutlineSequence::Cycle() {
  // Nothing to show: end instead of looping without a wait.
  if (outlineImages.empty()) co_return;
  for (size_t k = 0;; k = (k + 1) % outlineImages.size()) {
    // Keeps the object rather than the index, so the image shown is the one hidden after the wait;
    // it is tested again because it may be destroyed meanwhile.
    Ref<GameObject> image = outlineImages[k];
    if (image) image->SetActive(true);
    co_await WaitForSeconds{delay};
    if (image) image->SetActive(false);
  }
}

// ---- GlassAnima ----

void GlassAnima::Bind(MethodTable<GlassAnima>& m) {
  m.Add("SetOnAnim", &GlassAnima::SetOnAnim);
  m.Add("SetOffAnim", &GlassAnima::SetOffAnim);
  m.Field("NoTouchImage", &GlassAnima::NoTouchImage);
  m.Field("MaskReack", &GlassAnima::MaskReack);
  m.Field("GlassesScrollAnim", &GlassAnima::GlassesScrollAnim);
}

void GlassAnima::Awake() { instance = Ref(this); }

// Leaves the On state behind, so that is what the next enable finds.
void GlassAnima::OnDisable() { SetOnAnim(); }

// GlassesScrollAnim and NoTouchImage go on together and MaskReack is their opposite; SetOffAnim
// reverses all three.
void GlassAnima::SetOnAnim() {
  if (GlassesScrollAnim) GlassesScrollAnim->set_enabled(true);
  if (NoTouchImage) NoTouchImage->SetActive(true);
  if (MaskReack) MaskReack->set_enabled(false);
}

void GlassAnima::SetOffAnim() {
  if (GlassesScrollAnim) GlassesScrollAnim->set_enabled(false);
  if (NoTouchImage) NoTouchImage->SetActive(false);
  if (MaskReack) MaskReack->set_enabled(true);
}

// ---- UIFader ----

void UIFader::Bind(MethodTable<UIFader>& m) {
  // The registered names are shorter than the methods they call.
  m.Add("FadeIn", &UIFader::FadeInNow);
  m.Add("FadeOut", &UIFader::FadeOutNow);
  m.Field("img", &UIFader::img);
}

void UIFader::Awake() { instance = Ref(this); }

void UIFader::Fade(FADE direction, float duration, float startDelay) {
  if (!img) return;
  StartCoroutine(FadeRoutine(direction, duration, startDelay));
}

Routine UIFader::FadeRoutine(FADE direction, float duration, float startDelay) {
  // FadeOut takes the image's alpha from 0 to 1 and FadeIn from 1 to 0: the names describe what
  // lies behind the image.
  const float from = direction == FADE::FadeOut ? 0.0f : 1.0f;
  const float to = 1.0f - from;
  // The image stays as it is during the delay; the starting alpha is set only afterwards.
  if (startDelay > 0) co_await WaitForSeconds{startDelay};
  if (!img) co_return;
  img->set_enabled(true);
  Color c = img->color;
  c.a = from;
  img->color = c;
  // A zero or negative duration goes straight to the end.
  float t = duration > 0 ? 0.0f : 1.0f;
  while (t < 1.0f) {
    if (!img) co_return;
    c = img->color;
    c.a = from + Mathf::Clamp01(t) * (to - from);
    img->color = c;
    // With a duration of 2 and frames of 0.5 seconds, t goes 0, 0.25, 0.5, 0.75 and then leaves
    // the loop, so the exact end value is written below.
    t += Time::deltaTime() / duration;
    co_await NextFrame{};
  }
  if (!img) co_return;
  c = img->color;
  c.a = to;
  img->color = c;
  // By now it is fully transparent and need not be drawn; after FadeOut it stays enabled.
  if (direction == FADE::FadeIn) img->set_enabled(false);
}
