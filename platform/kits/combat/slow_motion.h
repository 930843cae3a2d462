#pragma once
// Slow motion on the main camera: the game runs at a fraction of its speed for a while of
// real time, then at full speed again.
#include "platform/engine/engine.h"

class SlowMotionEffect : public Behaviour {
 public:
  // ---- Scene data ----
  float slowTimeScale = 0.3f;

  static void Bind(MethodTable<SlowMotionEffect>& m);

  void StartSlowMotionEffect(float seconds);
  bool running() const { return running_; }
  void OnDisable() override;

 private:
  Routine Run(float seconds);
  RoutineHandle routine_;
  bool running_ = false;
};
