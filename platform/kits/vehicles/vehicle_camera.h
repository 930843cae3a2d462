#pragma once
// The driving camera: it trails the car it follows from behind and above, easing after it so
// turns and bumps read without shaking the picture, and looks a little over the roof. Point
// it at a car with `target` (or Follow); the switch views are extra eyes on the car (a bonnet
// or a high view) picked with SwitchView, and with a `topDownHeight` one more: straight down
// from above the car, turned with it, so car and ground around read like a map. Given a
// `frameSpot` (a parking bay), the view from above rises and slides so the car and the spot
// both stay in the picture, and holds still like a map while the car turns under it. Behind the car it comes in short of a wall that stands between,
// rather than show the wall's inside.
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
  float lookAhead = 0;  // metres ahead of the car it aims at (a goal ahead then shows)
  float positionDamping = 5.0f;  // per second
  float rotationDamping = 4.0f;
  float wallGap = 0.4f;  // metres kept from a wall that stands between the car and the camera
  std::vector<Ref<GameObject>> cameraSwitchView;  // extra views, children of the car
  float topDownHeight = 0;  // metres above the car of the view from above; 0: none
  Ref<GameObject> frameSpot;  // kept in the view from above with the car; none: the car alone
  float frameMargin = 8.0f;   // metres of ground kept round the car and the spot

  // ---- Working state ----
  // 0: behind; k: cameraSwitchView[k - 1]; one past them: from above (with topDownHeight)
  int switchIndex = 0;

  static void Bind(MethodTable<VehicleCamera>& m);

  void Follow(VehicleControl& car);
  void SwitchView();
  int viewCount() const;  // the views past the one behind
  bool topDown() const;   // the view from above is on
  // Jumps behind the target at once (a new car, a restart).
  void Snap();
  void LateUpdate() override;

 private:
  void Desired(Vector3& position, Quaternion& rotation) const;
  Vector3 Heading() const;  // flat, where the view faces
  Vector3 LookAt(const Transform& car) const;
  Vector3 Unblocked(GameObject& car, Vector3 position) const;
  // Where the view from above looks down from: over the car, or over the car and the spot.
  Vector3 Overhead(const Transform& car) const;
  float MapYaw() const;  // the view from above's heading: the car's, or fixed with a spot
  float yaw_ = 0;
  float mapYaw_ = 0;  // the car's heading when the view from above came on
  bool snapped_ = false;
};
