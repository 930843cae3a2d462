#pragma once
// The driving camera: it trails the car it follows from behind and above, easing after it so
// turns and bumps read without shaking the picture, and looks a little over the roof. Point
// it at a car with `target` (or Follow); the switch views are extra eyes on the car (a bonnet
// or a high view) picked with SwitchView. Behind the car it comes in short of a wall that
// stands between, rather than show the wall's inside.
#include <vector>

#include "platform/engine/engine.h"

class VehicleControl;

class VehicleCamera : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<GameObject> target;
  float distance = 7.0f;
  float height = 3.0f;
  float lookHeight = 1.0f;
  float positionDamping = 5.0f;  // per second
  float rotationDamping = 4.0f;
  float wallGap = 0.4f;  // metres kept from a wall that stands between the car and the camera
  std::vector<Ref<GameObject>> cameraSwitchView;  // extra views, children of the car

  // ---- Working state ----
  int switchIndex = 0;  // 0: behind; k: cameraSwitchView[k - 1]

  static void Bind(MethodTable<VehicleCamera>& m);

  void Follow(VehicleControl& car);
  void SwitchView();
  // Jumps behind the target at once (a new car, a restart).
  void Snap();
  void LateUpdate() override;

 private:
  void Desired(Vector3& position, Quaternion& rotation) const;
  Vector3 Unblocked(GameObject& car, Vector3 position) const;
  float yaw_ = 0;
  bool snapped_ = false;
};
