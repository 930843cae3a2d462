/*
 * Places the camera after the target has moved, in one of two ways: orbiting it by yaw and pitch,
 * or holding an offset in its frame. Each LateUpdate works out a wanted position, eases toward it
 * with SmoothDamp and then aims from where the camera really is. The orbit camera gets its
 * position from Desired, which also advances the look angles and timers, so it must run once a
 * frame. Clearing placed_ makes the next frame jump instead of glide.
 */
#include "platform/kits/controllers/player_cameras.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace {
// A critically damped spring toward `to`.
Vector3 SmoothDamp(Vector3 from, Vector3 to, Vector3& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when smoothTime is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 change = from - to;
  const Vector3 temp = (velocity + change * omega) * dt;
  // The caller keeps this velocity between frames; each camera needs its own, or the motion of one
  // would leak into the other.
  velocity = (velocity - temp * omega) * e;
  return to + (change + temp) * e;
}

// The signed shortest turn from `from` to `to`, degrees in -180..180.
float DeltaAngle(float from, float to) {
  // The inputs need not be wrapped, which matters because yaw grows without limit. From 350 to 10
  // the difference is -340, and adding 360 gives a turn of 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The touch look pad, else the mouse while the look button is held (so moving the pointer to
// tap a button does not swing the view).
float LookAxis(const char* engine, const char* touch, const std::string& lookButton) {
  const float t = TouchInput::AxisExists(touch) ? TouchInput::GetAxis(touch) : 0.0f;
  if (t != 0) return t;
  // A named button that is not found counts as not held, so the mouse then does nothing.
  const LatchedButton* held = lookButton.empty() ? nullptr : Input::service().FindButton(lookButton);
  return lookButton.empty() || (held && held->held()) ? Input::GetAxis(engine) : 0.0f;
}
}  // namespace

void PlayerOrbitCamera::Bind(MethodTable<PlayerOrbitCamera>& m) {
  m.Add("Snap", &PlayerOrbitCamera::Snap);
  m.Field("target", &PlayerOrbitCamera::target);
  m.Field("distance", &PlayerOrbitCamera::distance, {Unit::Metres, 0.5, 100});
  m.Field("flyingDistance", &PlayerOrbitCamera::flyingDistance, {Unit::Metres, 0.5, 100});
  m.Field("height", &PlayerOrbitCamera::height, {Unit::Metres, 0, 20});
  m.Field("sensitivity", &PlayerOrbitCamera::sensitivity, {Unit::Degrees, 0, 30});
  m.Field("lookButton", &PlayerOrbitCamera::lookButton);
  m.Field("smoothTime", &PlayerOrbitCamera::smoothTime, {Unit::Seconds, 0, 5});
  m.Field("minPitch", &PlayerOrbitCamera::minPitch, {Unit::Degrees, -89, 89});
  m.Field("maxPitch", &PlayerOrbitCamera::maxPitch, {Unit::Degrees, -89, 89});
  m.Field("restPitch", &PlayerOrbitCamera::restPitch, {Unit::Degrees, -89, 89});
  m.Field("flightFollow", &PlayerOrbitCamera::flightFollow, {Unit::PerSecond, 0, 50});
  m.Field("followFacing", &PlayerOrbitCamera::followFacing);
  m.Field("yaw", &PlayerOrbitCamera::yaw);
  m.Field("pitch", &PlayerOrbitCamera::pitch);
}

// Another camera may have left the object elsewhere, so the first frame goes straight to its
// place.
void PlayerOrbitCamera::OnEnable() { placed_ = false; }

// Only sets the yaw and asks for a jump; the camera itself moves in the next LateUpdate. Pitch is
// kept.
void PlayerOrbitCamera::Snap() {
  if (!target) return;
  yaw = target->transform().rotation().eulerAngles().y;
  placed_ = false;
}

Vector3 PlayerOrbitCamera::Desired(float dt) {
  const Vector3 at = target->transform().position();
  // Without a placed camera lastTarget_ may be stale, and a teleport would read as a huge speed; a
  // zero dt would divide by zero.
  const Vector3 moved = dt > 0 && placed_ ? (at - lastTarget_) / dt : Vector3::zero();
  lastTarget_ = at;
  const float lookX = LookAxis("Mouse X", "LookX", lookButton);
  const float lookY = LookAxis("Mouse Y", "LookY", lookButton);
  yaw += lookX * sensitivity;
  pitch = std::clamp(pitch - lookY * sensitivity, minPitch, maxPitch);
  // Either axis restarts the wait, so recentring begins only after lookHold seconds with no look
  // input at all.
  sinceLook_ = lookX != 0 || lookY != 0 ? 0 : sinceLook_ + dt;
  const bool looking = sinceLook_ < lookHold;
  // The min keeps a long frame from carrying the pitch past its rest value.
  if (!looking) pitch += (restPitch - pitch) * std::min(1.0f, levelRate * dt);
  const FlyingController* fly = target->GetComponent<FlyingController>();
  const bool flying = fly && fly->isActiveAndEnabled() && fly->inFlight();
  Vector3 planar{moved.x, 0, moved.z};
  if ((flying || followFacing) && !looking) {
    // Settle behind the heading the hero flies (or faces, aiming), whatever way he moves.
    const Vector3 f = target->transform().forward();
    const float behind = flying ? fly->headingYaw() : std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    // Closes 18% of the gap in a 0.02 s frame at the default rate of 9.
    yaw += DeltaAngle(yaw, behind) * std::min(1.0f, flightFollow * dt);
  } else if (!flying && !looking && planar.magnitude() > 1) {
    // Swing back behind a hero that walks on, the faster he goes; a hero walking toward the
    // camera is left to come on, so "back" stays where it was.
    const float diff = DeltaAngle(yaw, std::atan2(planar.x, planar.z) * Mathf::Rad2Deg);
    // Coming straight at the camera gives a difference near 180 and is left alone. At 4 m/s, 60
    // degrees off, a 0.02 s frame turns 60 * 1.5 * 0.02 * 0.5 = 0.9 degrees.
    if (std::abs(diff) < 100)
      yaw += diff * std::min(1.0f, autoTurn * dt * std::min(1.0f, planar.magnitude() / 8));
  }
  const float d = flying ? flyingDistance : distance;
  // At 8 m/s the default look-ahead moves the pivot 2 m along his path.
  const Vector3 pivot = at + Vector3::up() * height + planar * lookAhead;
  const Vector3 back = Quaternion::Euler(pitch, yaw, 0) * Vector3::back();
  // The boom stops short of a wall between the hero and the camera.
  float reach = d;
  const Collider* own = target->GetComponent<CharacterController>();
  // The nearest hit wins whatever order they come in. A wall 4 m away gives a reach of 3.7 m, and
  // one at 0.5 m gives 0.8, so the camera does not close right in on the pivot.
  for (const RaycastHit& hit : Physics::RaycastAll(pivot, back, d, Physics::DefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore))
    if (hit.collider != own) reach = std::min(reach, std::max(0.8f, hit.distance - 0.3f));
  return pivot + back * reach;
}

void PlayerOrbitCamera::LateUpdate() {
  if (!target) return;
  const float dt = Time::deltaTime();
  const Vector3 want = Desired(dt);
  Vector3 pos = placed_ ? SmoothDamp(transform().position(), want, velocity_, smoothTime, dt) : want;
  // Speed gathered before the jump would push the camera off its new place.
  if (!placed_) velocity_ = Vector3::zero();
  placed_ = true;
  const Vector3 look = target->transform().position() + Vector3::up() * height - pos;
  transform().SetPosition(pos);
  if (look.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(look.normalized()));
}

void FollowTargetCamera::Bind(MethodTable<FollowTargetCamera>& m) {
  m.Field("target", &FollowTargetCamera::target);
  m.Field("offset", &FollowTargetCamera::offset, {Unit::Metres, -1000, 1000});
  m.Field("smoothTime", &FollowTargetCamera::smoothTime, {Unit::Seconds, 0, 5});
}

void FollowTargetCamera::LateUpdate() {
  if (!target) return;
  const Transform& t = target->transform();
  // The offset turns with the target: the default stays 6 m up and 12 m behind in its own frame.
  const Vector3 want = t.position() + t.rotation() * offset;
  // There is no jump here, so a new target is reached by gliding from wherever the camera stands.
  const Vector3 pos = SmoothDamp(transform().position(), want, velocity_, smoothTime, Time::deltaTime());
  transform().SetPosition(pos);
  const Vector3 look = t.position() - pos;
  if (look.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(look.normalized()));
}
