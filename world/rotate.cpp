/*
 * Orbits the object around vehicleRoot by x degrees a frame. Update eases x toward a target set by
 * the mouse, a single finger or an idle drift, adjusts the field of view between 40 and 60, then
 * applies the turn.
 */
#include "world/rotate.h"

#include "platform/input/input.h"

void Rotate::Bind(MethodTable<Rotate>& m) {
  m.Field("vehicleRoot", &Rotate::vehicleRoot);
  m.Field("cameraRotateSpeed", &Rotate::cameraRotateSpeed);
  m.Field("x", &Rotate::x);
  m.Field("checkbutton", &Rotate::checkbutton);
}

void Rotate::Start() {
  Camera* own = GetComponent<Camera>();
  if (!own) own = GetComponentInChildren<Camera>();
  camera_ = Ref(own);
}

Camera* Rotate::ViewCamera() { return camera_ ? camera_.get() : Camera::main(); }

void Rotate::Update() {
  const float dt = Time::deltaTime();
  Camera* cam = ViewCamera();
  auto clampView = [cam] {
    if (cam) cam->fieldOfView = Mathf::Clamp(cam->fieldOfView, 40.0f, 60.0f);
  };
  if (checkbutton) {
    if (Input::GetMouseButton(0)) {
      // The clamp bounds the target: at speed 5 it stays within -10 to 10 degrees, and a dt of
      // 0.02 closes a tenth of the gap.
      x = Mathf::Lerp(x, cameraRotateSpeed * Mathf::Clamp(Input::GetAxis("Mouse X"), -2.0f, 2.0f),
                      5 * dt);
      clampView();
      if (cam) cam->fieldOfView = 40;
    } else {
      x = Mathf::Lerp(x, cameraRotateSpeed * 0.01f, 5 * dt);
      if (cam) cam->fieldOfView = 60;
    }
  } else {
    const int touches = Input::touchCount();
    bool eased = true;
    if (touches == 1) {
      Touch t = Input::GetTouch(0);
      if (t.phase == TouchPhase::Moved) {
        x = Mathf::Lerp(x, cameraRotateSpeed * Mathf::Clamp(t.deltaPosition.x, -2.0f, 2.0f),
                        3 * dt);
        clampView();
      } else {
        eased = false;  // a finger resting on the screen holds the view as it is
      }
    } else {
      // No finger, or two and more, drifts: speed 5 gives a target of 0.1 degrees.
      x = Mathf::Lerp(x, cameraRotateSpeed * 0.02f, 3 * dt);
    }
    if (eased && cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, 60.0f, dt);
  }
  if (vehicleRoot) transform().RotateAround(vehicleRoot->transform().position(), Vector3::up(), x);
}
