#pragma once
// The side-on fight camera: follows the hero along x with a critically damped spring, at a
// fixed height and distance, and never shows past the ends of the current combat area.
#include "platform/engine/engine.h"

class FightCamera : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<GameObject> target;  // the hero; the camera stays put without one
  Vector3 offset{0, 3.5f, -9.0f};
  float smoothTime = 0.25f;
  float halfViewWidth = 6.0f;  // how far the view reaches either side of its centre

  static void Bind(MethodTable<FightCamera>& m);
  void LateUpdate() override;
  // Jumps to where it would settle (scene start, after a teleport).
  void Snap();

 private:
  float DesiredX() const;
  float velocity_ = 0;
};
