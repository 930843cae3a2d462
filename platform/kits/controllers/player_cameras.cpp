/*
 * Places two kinds of camera in LateUpdate. The orbit camera holds a yaw and pitch that look input
 * and the target's motion change; Desired turns them into a wanted point, and LateUpdate eases
 * toward it, or jumps there while placed_ is false. The follow camera holds an offset in the
 * target's own frame. Both ease with SmoothDamp, whose velocity must be kept from frame to frame.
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
  // The floor keeps a smooth time of zero from dividing by zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // This approximates exp(-x) and stays between 0 and 1 however long the frame: a smooth time of
  // 0.2 and a frame of 0.02 give x = 0.2 and e of about 0.819.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 change = from - to;
  const Vector3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * e;
  return to + (change + temp) * e;
}

// The touch look pad, else the mouse while the look button is held (so moving the pointer to
// tap a button does not swing the view).
float LookAxis(const char* engine, const char* touch, const std::string& lookButton) {
  const float t = TouchInput::AxisExists(touch) ? TouchInput::GetAxis(touch) : 0.0f;
  if (t != 0) return t;
  const LatchedButton* held = lookButton.empty() ? nullptr : Input::service().FindButton(lookButton);
  // An empty button name lets the mouse turn the view at any time, while a name that matches no
  // button turns the mouse off.
  return lookButton.empty() || (held && held->held()) ? Input::GetAxis(engine) : 0.0f;
}
}  // namespace

void PlayerOrbitCamera::Bind(MethodTable<PlayerOrbitCamera>& m) {
  m.Add("Snap", &PlayerOrbitCamera::Snap);
  m.Field("target", &PlayerOrbitCamera::target);
  m.Field("distance", &PlayerOrbitCamera::distance);
  m.Field("flyingDistance", &PlayerOrbitCamera::flyingDistance);
  m.Field("height", &PlayerOrbitCamera::height);
  m.Field("sensitivity", &PlayerOrbitCamera::sensitivity);
  m.Field("lookButton", &PlayerOrbitCamera::lookButton);
  m.Field("smoothTime", &PlayerOrbitCamera::smoothTime);
  m.Field("yaw", &PlayerOrbitCamera::yaw);
  m.Field("pitch", &PlayerOrbitCamera::pitch);
}

void PlayerOrbitCamera::OnEnable() { placed_ = false; }

void PlayerOrbitCamera::Snap() {
  if (!target) return;
  // Only the yaw is reset to the target's facing; the pitch stays as the player left it.
  yaw = target->transform().rotation().eulerAngles().y;
  placed_ = false;
}

Vector3 PlayerOrbitCamera::Desired(float dt) {
  const Vector3 at = target->transform().position();
  // Before the first placement lastTarget_ is stale, and using it would read as a huge speed.
  const Vector3 moved = dt > 0 && placed_ ? (at - lastTarget_) / dt : Vector3::zero();
  lastTarget_ = at;
  yaw += LookAxis("Mouse X", "LookX", lookButton) * sensitivity;
  // Subtracting makes upward look input lower the pitch, which drops the camera and tilts the view
  // up.
  pitch = std::clamp(pitch - LookAxis("Mouse Y", "LookY", lookButton) * sensitivity, minPitch, maxPitch);
  // Swing back behind a hero that moves, the faster he goes.
  Vector3 planar{moved.x, 0, moved.z};
  if (planar.magnitude() > 1) {
    const float heading = std::atan2(planar.x, planar.z) * Mathf::Rad2Deg;
    // This wraps the difference to the shorter way round: with a heading of 10 and a yaw of 350,
    // 200 - 180 gives a turn of +20 instead of -340.
    float diff = std::fmod(heading - yaw + 540.0f, 360.0f) - 180.0f;
    // The swing reaches its full rate at 8 metres per second and has half of it at 4. The outer
    // limit stops a long frame from turning past the heading.
    yaw += diff * std::min(1.0f, autoTurn * dt * std::min(1.0f, planar.magnitude() / 8));
  }
  const FlyingController* fly = target->GetComponent<FlyingController>();
  const float d = fly && fly->inFlight() ? flyingDistance : distance;
  const Vector3 pivot = at + Vector3::up() * height + planar * lookAhead;
  const Vector3 back = Quaternion::Euler(pitch, yaw, 0) * Vector3::back();
  // The boom stops short of a wall between the hero and the camera.
  float reach = d;
  // The hero's own collider must not count as a wall. A wall at 3 metres puts the camera at 2.7,
  // and a very near one still leaves it 0.8 away.
  const Collider* own = target->GetComponent<CharacterController>();
  for (const RaycastHit& hit : Physics::RaycastAll(pivot, back, d, Physics::DefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore))
    if (hit.collider != own) reach = std::min(reach, std::max(0.8f, hit.distance - 0.3f));
  return pivot + back * reach;
}

void PlayerOrbitCamera::LateUpdate() {
  if (!target) return;
  const float dt = Time::deltaTime();
  // Desired reads placed_ to judge the target's speed, so it must run before the flag is set
  // below.
  const Vector3 want = Desired(dt);
  Vector3 pos = placed_ ? SmoothDamp(transform().position(), want, velocity_, smoothTime, dt) : want;
  // Spring speed left from before a jump would push the camera off its new place on the next
  // frame.
  if (!placed_) velocity_ = Vector3::zero();
  placed_ = true;
  const Vector3 look = target->transform().position() + Vector3::up() * height - pos;
  transform().SetPosition(pos);
  if (look.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(look.normalized()));
}

void FollowTargetCamera::Bind(MethodTable<FollowTargetCamera>& m) {
  m.Field("target", &FollowTargetCamera::target);
  m.Field("offset", &FollowTargetCamera::offset);
  m.Field("smoothTime", &FollowTargetCamera::smoothTime);
}

void FollowTargetCamera::LateUpdate() {
  if (!target) return;
  const Transform& t = target->transform();
  // The offset turns with the target, so an offset behind it stays behind as it turns.
  const Vector3 want = t.position() + t.rotation() * offset;
  // There is no jump on the first frame: the camera glides in from wherever it stands.
  const Vector3 pos = SmoothDamp(transform().position(), want, velocity_, smoothTime, Time::deltaTime());
  transform().SetPosition(pos);
  const Vector3 look = t.position() - pos;
  if (look.sqrMagnitude() > 1e-6f) transform().SetRotation(Quaternion::LookRotation(look.normalized()));
}
