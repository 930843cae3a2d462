/*
 * Moves the camera toward the average position of its targets and clamps its x. Start publishes
 * the confetti object and collects the targets; LateUpdate then finds the middle, damps toward it,
 * applies the bounds and adds the view offset, in that order. The damped position is kept free of
 * the offset, which lastOffset_ makes possible.
 */
#include "world/camera_follow.h"

void CameraFollow::Bind(MethodTable<CameraFollow>& m) {
  m.Add("UpdatePlayerTargets", &CameraFollow::UpdatePlayerTargets);
  m.Field("targets", &CameraFollow::targets);
  m.Field("MiddlePosition", &CameraFollow::MiddlePosition);
  m.Field("distanceToTarget", &CameraFollow::distanceToTarget);
  m.Field("heightOffset", &CameraFollow::heightOffset);
  m.Field("viewAngle", &CameraFollow::viewAngle);
  m.Field("AdditionalOffset", &CameraFollow::AdditionalOffset);
  m.Field("FollowZAxis", &CameraFollow::FollowZAxis);
  m.Field("DampX", &CameraFollow::DampX);
  m.Field("DampY", &CameraFollow::DampY);
  m.Field("DampZ", &CameraFollow::DampZ);
  m.Field("MinLeft", &CameraFollow::MinLeft);
  m.Field("MaxRight", &CameraFollow::MaxRight);
  m.Field("UseWaveAreaCollider", &CameraFollow::UseWaveAreaCollider);
  m.Field("CurrentAreaCollider", &CameraFollow::CurrentAreaCollider);
  m.Field("AreaColliderViewOffset", &CameraFollow::AreaColliderViewOffset);
  m.Field("particle", &CameraFollow::particle);
}

void CameraFollow::Start() {
  confettiParticle = particle;
  UpdatePlayerTargets();
}

void CameraFollow::UpdatePlayerTargets() {
  targets.clear();
  for (GameObject* o : GameObject::FindGameObjectsWithTag("Player")) targets.push_back(Ref(o));
}

void CameraFollow::LateUpdate() {
  if (targets.empty()) return;
  if (targets.size() == 1) {
    if (targets[0]) MiddlePosition = targets[0]->transform().position();  // else kept
  } else {
    Vector3 sum;
    int live = 0;
    for (const Ref<GameObject>& t : targets)
      if (t) sum += t->transform().position(), ++live;
    // When all targets are gone the last middle is kept, which also avoids a division by zero.
    if (live > 0) MiddlePosition = sum / static_cast<float>(live);
  }

  const float dt = Time::deltaTime();
  // The share of the gap closed this frame: rate 3 at 0.02 s gives 0.06. The clamp stops a long
  // frame from overshooting, as 3 * 0.5 would.
  const float fx = Mathf::Clamp01(DampX * dt);
  const float fy = Mathf::Clamp01(DampY * dt);
  const float fz = Mathf::Clamp01(DampZ * dt);

  // Damp from where the camera is, less the offset it was given, so the offset shifts the
  // view rather than feeding back into the follow.
  Vector3 p = transform().position() - lastOffset_;
  // A heightOffset of -2 puts the camera 2 above the middle. Without FollowZAxis, distanceToTarget
  // is a fixed world z.
  const Vector3 goal{MiddlePosition.x, MiddlePosition.y - heightOffset,
                     FollowZAxis ? MiddlePosition.z + distanceToTarget : distanceToTarget};
  // The first frame with targets goes straight to the goal instead of gliding in from the scene
  // position.
  if (!jumped_) {
    jumped_ = true;
    p = goal;
  } else {
    p.x += (goal.x - p.x) * fx;
    p.y += (goal.y - p.y) * fy;
    p.z = FollowZAxis ? p.z + (goal.z - p.z) * fz : goal.z;
  }

  // Guards the dereference below; the flag stays off until it is set again, even if an area is
  // assigned later.
  if (!CurrentAreaCollider) UseWaveAreaCollider = false;
  // Only the lower bound moves with the area; MinLeft holds in both cases. If the two ever cross,
  // the lower one wins because it is tested first.
  const float lower = UseWaveAreaCollider
                          ? CurrentAreaCollider->transform().position().x + AreaColliderViewOffset
                          : MaxRight;
  if (p.x < lower)
    p.x = lower;
  else if (p.x > MinLeft)
    p.x = MinLeft;

  lastOffset_ = AdditionalOffset;
  // A half turn about (0, 180, viewAngle): looking back along z with a slight tilt.
  transform().SetPositionAndRotation(p + AdditionalOffset,
                                     Quaternion(0, 180, viewAngle, 0).Normalized());
}
