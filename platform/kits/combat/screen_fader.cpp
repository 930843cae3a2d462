/*
 * Runs the image's alpha from wherever it stands to full or clear. Fade stops the running routine
 * before starting another, so a reversed fade carries on from the current darkness and two
 * routines do not fight over alpha.
 */
#include "platform/kits/combat/screen_fader.h"

void ScreenFader::Bind(MethodTable<ScreenFader>& m) {
  m.Add("FadeOut", &ScreenFader::FadeOut);
  m.Add("FadeIn", &ScreenFader::FadeIn);
  m.Field("image", &ScreenFader::image);
  m.Field("alpha", &ScreenFader::alpha);
  m.Field("darkest", &ScreenFader::darkest, {Unit::Ratio, 0, 1});
}

void ScreenFader::Fade(FADE type, float duration) {
  if (!image) return;
  StopCoroutine(routine_);
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (!image->gameObject().activeSelf()) image->gameObject().SetActive(true);
  image->set_enabled(true);
  float to = type == FADE::Out ? 1.0f : 0.0f;
  if (!isActiveAndEnabled()) {  // no routine can run here: jump to the end
    alpha = to;
    Apply();
    return;
  }
  routine_ = StartCoroutine(Run(alpha, to, duration));
}

Routine ScreenFader::Run(float from, float to, float duration) {
  fading_ = true;
  float t = 0;
  // A duration of zero skips the loop and lands on the target at once.
  while (t < duration) {
    alpha = Mathf::Lerp(from, to, duration > 0 ? t / duration : 1);
    Apply();
    co_await NextFrame{};
    t += Time::unscaledDeltaTime();
  }
  alpha = to;
  Apply();
  if (to == 0 && image) image->set_enabled(false);
  fading_ = false;
}

void ScreenFader::Apply() {
  if (!image) return;
  Color c = image->color;
  // An alpha of 1 with darkest at 0.6 draws at 0.6, while alpha itself keeps its full 0 to 1
  // range.
  c.a = alpha * darkest;
  image->color = c;
}
