#pragma once
// The fight scene's side-on camera: follows the middle of the players, damped per axis,
// kept between its x bounds (or the current wave area's), looking back along z.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

class CameraFollow : public Behaviour {
 public:
  // The victory confetti, published at start for the result screens.
  static inline RunStatic<Ref<GameObject>> confettiParticle{"CameraFollow.confettiParticle"};

  // Scene data.
  std::vector<Ref<GameObject>> targets;  // every object tagged "Player", read on the first frame
  float distanceToTarget = 10;
  float heightOffset = -2;  // subtracted from the targets' height
  float viewAngle = -6;     // tilt of the view
  Vector3 AdditionalOffset;
  bool FollowZAxis = false;
  float DampX = 3, DampY = 2, DampZ = 3;  // follow rates per second
  // Bounds of x: the camera looks back along z, so "left" is the upper bound. The defaults
  // leave it free; each level's scene data sets its own.
  float MinLeft = 10000;
  float MaxRight = -10000;
  bool UseWaveAreaCollider = false;
  Ref<BoxCollider> CurrentAreaCollider;  // the current wave's area
  float AreaColliderViewOffset = 0;
  Ref<GameObject> particle;

  // Working state.
  Vector3 MiddlePosition;

  static void Bind(MethodTable<CameraFollow>& m);

  void Start() override;
  void LateUpdate() override;
  // Reads the targets again (players joined or left).
  void UpdatePlayerTargets();

 private:
  bool jumped_ = false;
  Vector3 lastOffset_;  // the offset added last frame, taken off before damping again
};
