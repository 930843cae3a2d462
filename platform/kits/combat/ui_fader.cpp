/*
 * Fades an image by stepping alpha in a coroutine on unscaled time, with Apply writing each value
 * into the colour; a new Fade stops the running one and carries on from the alpha it reached.
 */
#include "platform/kits/combat/ui_fader.h"

void UIFader::Bind(MethodTable<UIFader>& m) {
  m.Add("FadeOut", &UIFader::FadeOut);
  m.Add("FadeIn", &UIFader::FadeIn);
  m.Field("image", &UIFader::image);
  m.Field("alpha", &UIFader::alpha);
}

void UIFader::Fade(FADE type, float duration) {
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

// A duration of zero skips the loop and lands on the end value at once. Otherwise the last
// assignment makes the end exact, since the final frame rarely falls on the duration.
Routine UIFader::Run(float from, float to, float duration) {
  fading_ = true;
  float t = 0;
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

void UIFader::Apply() {
  if (!image) return;
  Color c = image->color;
  c.a = alpha;
  image->color = c;
}
