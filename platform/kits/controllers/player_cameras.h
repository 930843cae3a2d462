#pragma once
// The city's two cameras, both on the main camera's object; one is enabled at a time.
// PlayerOrbitCamera: behind the hero, turned by the look axes ("Mouse X"/"Mouse Y", or the
// touch kit's "LookX"/"LookY"), drifting back behind him as he moves, with a smooth-damped
// position, a little look-ahead, and a boom that shortens when a wall is between.
// FollowTargetCamera: the cut scenes' camera, smoothly following whatever target it is given.
#include <string>

#include "platform/engine/engine.h"

class PlayerOrbitCamera : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> target;  // the hero
  float distance = 7;
  float flyingDistance = 10;  // further out in flight, to see where he goes
  float height = 1.6f;        // the point looked at, above the target's feet
  float sensitivity = 3;      // degrees per unit of look axis
  std::string lookButton = "Fire2";  // the mouse looks while this is held ("": always)
  float minPitch = -30, maxPitch = 60;
  float smoothTime = 0.12f;  // seconds to close most of the gap
  float autoTurn = 1.5f;     // how fast it swings back behind a moving hero
  float lookAhead = 0.25f;   // seconds of the target's motion looked ahead

  // Working state.
  float yaw = 0, pitch = 15;

  static void Bind(MethodTable<PlayerOrbitCamera>& m);

  void OnEnable() override;
  void LateUpdate() override;
  // Puts the camera behind the target at once (after a cut scene or a teleport).
  void Snap();

 private:
  Vector3 Desired(float dt);
  Vector3 velocity_;
  Vector3 lastTarget_;
  bool placed_ = false;
};

class FollowTargetCamera : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> target;
  Vector3 offset{0, 6, -12};  // from the target, in its frame
  float smoothTime = 0.35f;

  static void Bind(MethodTable<FollowTargetCamera>& m);

  void SetTarget(Transform* t) { target = t ? Ref(&t->gameObject()) : Ref<GameObject>(); }
  void LateUpdate() override;

 private:
  Vector3 velocity_;
};
