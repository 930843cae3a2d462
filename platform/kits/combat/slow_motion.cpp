/*
 * Lowers the global time scale for a stretch of real time; a new call replaces the wait in
 * progress, so the latest one sets the end.
 */
#include "platform/kits/combat/slow_motion.h"

void SlowMotionEffect::Bind(MethodTable<SlowMotionEffect>& m) {
  m.Add("StartSlowMotionEffect", &SlowMotionEffect::StartSlowMotionEffect);
  m.Field("slowTimeScale", &SlowMotionEffect::slowTimeScale, {Unit::Ratio, 0, 1});
}

void SlowMotionEffect::StartSlowMotionEffect(float seconds) {
  if (!isActiveAndEnabled()) return;
  StopCoroutine(routine_);
  routine_ = StartCoroutine(Run(seconds));
}

Routine SlowMotionEffect::Run(float seconds) {
  running_ = true;
  Time::SetTimeScale(slowTimeScale);
  co_await WaitForSecondsRealtime{seconds};
  // A pause that started meanwhile keeps its time scale.
  if (Time::timeScale() == slowTimeScale) Time::SetTimeScale(1);
  running_ = false;
}

// Restores full speed when disabled mid-effect, unless something else has changed the scale since.
void SlowMotionEffect::OnDisable() {
  if (running_ && Time::timeScale() == slowTimeScale) Time::SetTimeScale(1);
  running_ = false;
}
