#pragma once
// The city's two cameras, both on the main camera's object; one is enabled at a time.
// PlayerOrbitCamera: behind the hero, turned by the look axes ("Mouse X"/"Mouse Y" while the
// look button is held, or the touch kit's "LookX"/"LookY"), with a smooth-damped position, a
// little look-ahead, and a boom that shortens when a wall is between. In flight it settles
// behind the hero's heading within about half a second of a turn; on foot it drifts back
// behind him as he walks (not when he walks toward it). A look ends a moment after the look
// input stops: then the view recentres and its pitch levels back to the resting pitch.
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
  float minPitch = -10, maxPitch = 40;
  float restPitch = 15;      // the pitch it levels back to
  float smoothTime = 0.12f;  // seconds to close most of the gap
  float autoTurn = 1.5f;     // how fast it swings back behind a walking hero
  float flightFollow = 9;    // per second: how fast it settles behind a flying hero's heading
  float levelRate = 3;       // per second: how fast the pitch levels after a look
  float lookHold = 0.6f;     // seconds after a look before the view recentres
  float lookAhead = 0.25f;   // seconds of the target's motion looked ahead

  // Working state.
  float yaw = 0, pitch = 15;
  bool followFacing = false;  // an aiming mode holds it behind the way the target faces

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
  float sinceLook_ = 10;  // seconds since the look input last moved the view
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
