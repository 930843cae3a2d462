/*
 * Places the camera above the player, then applies zoom and look, once per frame after the other
 * updates. Yaw and pitch are accumulated in mouseX and mouseY, and the rotation is rebuilt from
 * them each time. Input goes through three virtual calls, so the two variants share all of the
 * movement code.
 */
#include "world/camera_controller.h"

#include "platform/input/input.h"
#include "platform/render/render.h"

namespace {
// The engine keeps a camera's field of view inside this range.
constexpr float kMinFieldOfView = 1, kMaxFieldOfView = 179;
}  // namespace

void OrbitCamera::Bind(MethodTable<OrbitCamera>& m) {
  m.Field("clickToMoveCamera", &OrbitCamera::clickToMoveCamera);
  m.Field("canZoom", &OrbitCamera::canZoom);
  m.Field("sensitivity", &OrbitCamera::sensitivity);
  m.Field("cameraLimit", &OrbitCamera::cameraLimit);
  m.Field("mouseX", &OrbitCamera::mouseX);
  m.Field("mouseY", &OrbitCamera::mouseY);
  m.Field("offsetDistanceY", &OrbitCamera::offsetDistanceY);
  m.Field("player", &OrbitCamera::player);
}

void OrbitCamera::Start() {
  // Looked up once; without a player the camera keeps its place but still zooms and turns.
  player = Ref(GameObject::FindWithTag("Player"));
  offsetDistanceY = transform().position().y;
  if (!clickToMoveCamera) LockCursor();
}

// After everything moved this frame, so the camera never trails the player by a frame.
void OrbitCamera::LateUpdate() {
  if (player)
    transform().SetPosition(player->transform().position() + Vector3{0, offsetDistanceY, 0});
  if (canZoom) {
    // With sensitivity 5, a wheel value of 0.1 narrows a field of view of 60 to 59.
    const float wheel = Axis("Mouse ScrollWheel");
    if (wheel != 0)
      if (Camera* cam = Camera::main())
        cam->fieldOfView = Mathf::Clamp(cam->fieldOfView - wheel * sensitivity * 2, kMinFieldOfView,
                                        kMaxFieldOfView);
  }
  // Following and zooming are done above, so they work without the button.
  if (clickToMoveCamera && AxisRaw("Fire2") == 0) return;
  mouseX += Axis("Mouse X") * sensitivity;
  mouseY += Axis("Mouse Y") * sensitivity;
  // The accumulated value itself is clamped, so pushing past a limit builds up nothing that must
  // be undone on the way back.
  mouseY = Mathf::Clamp(mouseY, cameraLimit.x, cameraLimit.y);
  // A positive x angle looks down, hence the minus: a mouseY of 40 looks 40 degrees up.
  transform().SetRotation(Quaternion::Euler(-mouseY, mouseX, 0));
}

float CameraController::Axis(const std::string& name) { return TouchInput::GetAxis(name); }
float CameraController::AxisRaw(const std::string& name) { return TouchInput::GetAxisRaw(name); }
void CameraController::LockCursor() { TouchInput::SetCursorLocked(true); }

float CommentedCameraController::Axis(const std::string& name) { return Input::GetAxis(name); }
float CommentedCameraController::AxisRaw(const std::string& name) {
  return Input::GetAxisRaw(name);
}
void CommentedCameraController::LockCursor() {
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
}
