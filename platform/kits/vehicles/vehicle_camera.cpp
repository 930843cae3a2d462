/*
 * Places the driving camera once per frame, after the car has moved. LateUpdate either copies the
 * pose of an extra view or eases a flat heading toward the car's, asks Desired for the ideal pose
 * and eases the position toward it. Behind the car, Unblocked then shortens the distance for
 * walls, and the aim is worked out again from where the camera ended up. Snap clears snapped_,
 * which makes the next eased frame jump straight to the ideal pose.
 */
#include "platform/kits/vehicles/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

void VehicleCamera::Bind(MethodTable<VehicleCamera>& m) {
  m.Add("SwitchView", &VehicleCamera::SwitchView);
  m.Add("Snap", &VehicleCamera::Snap);
  m.Field("target", &VehicleCamera::target);
  m.Field("distance", &VehicleCamera::distance, {Unit::Metres, 0, 100});
  m.Field("height", &VehicleCamera::height, {Unit::Metres, 0, 100});
  m.Field("lookHeight", &VehicleCamera::lookHeight, {Unit::Metres, -10, 20});
  m.Field("lookAhead", &VehicleCamera::lookAhead, {Unit::Metres, 0, 100});
  m.Field("positionDamping", &VehicleCamera::positionDamping, {Unit::PerSecond, 0, 50});
  m.Field("rotationDamping", &VehicleCamera::rotationDamping, {Unit::PerSecond, 0, 50});
  m.Field("wallGap", &VehicleCamera::wallGap, {Unit::Metres, 0, 5});
  m.Field("cameraSwitchView", &VehicleCamera::cameraSwitchView);
  m.Field("topDownHeight", &VehicleCamera::topDownHeight, {Unit::Metres, 0, 500});
  m.Field("frameSpot", &VehicleCamera::frameSpot);
  m.Field("frameMargin", &VehicleCamera::frameMargin, {Unit::Metres, 0, 100});
  m.Field("switchIndex", &VehicleCamera::switchIndex);
}

void VehicleCamera::Follow(VehicleControl& car) {
  target = Ref(&car.gameObject());
  Snap();
}

// The view behind the car is index 0 and is not counted: two extra views plus the one from above
// give 3, which is also the highest switchIndex.
int VehicleCamera::viewCount() const {
  return static_cast<int>(cameraSwitchView.size()) + (topDownHeight > 0 ? 1 : 0);
}

bool VehicleCamera::topDown() const {
  return topDownHeight > 0 && switchIndex == static_cast<int>(cameraSwitchView.size()) + 1;
}

// With a viewCount of 3 the index runs 0, 1, 2, 3, 0. The heading is stored on each switch, so a
// framed map view has a fixed one to hold.
void VehicleCamera::SwitchView() {
  switchIndex = switchIndex + 1 > viewCount() ? 0 : switchIndex + 1;
  mapYaw_ = yaw_;
}

void VehicleCamera::Snap() { snapped_ = false; }

// Gives the ideal pose without easing or walls. With yaw 0, distance 7 and height 3, a car at the
// origin puts the camera at (0, 3, -7).
void VehicleCamera::Desired(Vector3& position, Quaternion& rotation) const {
  const Transform& car = target->transform();
  if (topDown()) {
    position = Overhead(car);
    rotation = Quaternion::Euler(90, MapYaw(), 0);
    return;
  }
  position = car.position() - Heading() * distance + Vector3::up() * height;
  rotation = Quaternion::LookRotation(LookAt(car) - position);
}

Vector3 VehicleCamera::Overhead(const Transform& car) const {
  const Vector3 above = car.position() + Vector3::up() * topDownHeight;
  GameObject* spot = frameSpot.get();
  if (!spot || !spot->activeInHierarchy()) return above;
  // In the view's own axes (nose up the picture): half the car-to-spot span plus the margin
  // must fit inside half the picture's height and width.
  Vector3 span = spot->transform().position() - car.position();
  // Only the ground distance matters for framing; a spot on another level does not count as
  // farther away.
  span.y = 0;
  const Vector3 up = Quaternion::Euler(0, MapYaw(), 0) * Vector3::forward();
  const Vector3 side = Vector3::Cross(Vector3::up(), up);
  const auto* lens = GetComponent<Camera>();
  const float fov = lens ? lens->fieldOfView : 60.0f;
  const float halfTan = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 16.0f / 9.0f;
  const float alongUp = std::abs(Vector3::Dot(span, up)) * 0.5f + frameMargin;
  const float alongSide = std::abs(Vector3::Dot(span, side)) * 0.5f + frameMargin;
  // The largest need wins, and topDownHeight is the floor. A spot 40 m up the picture with a
  // margin of 8 needs 20 + 8 = 28 m of half height; at 60 degrees that is 28 / 0.577, about 48.5 m
  // up.
  const float height = std::max({topDownHeight, alongUp / halfTan, alongSide / (halfTan * aspect)});
  Vector3 middle = car.position() + span * 0.5f;
  middle.y = car.position().y;
  return middle + Vector3::up() * height;
}

float VehicleCamera::MapYaw() const { return frameSpot ? mapYaw_ : yaw_; }

Vector3 VehicleCamera::Heading() const { return Quaternion::Euler(0, yaw_, 0) * Vector3::forward(); }

Vector3 VehicleCamera::LookAt(const Transform& car) const {
  return car.position() + Vector3::up() * lookHeight + Heading() * lookAhead;
}

void VehicleCamera::LateUpdate() {
  GameObject* car = target.get();
  if (!car) return;
  // An empty entry falls through to the view behind the car. A filled one returns early, leaving
  // yaw_ and snapped_ as they were.
  if (switchIndex > 0 && switchIndex <= static_cast<int>(cameraSwitchView.size())) {
    if (GameObject* view = cameraSwitchView[static_cast<size_t>(switchIndex - 1)].get()) {
      transform().SetPositionAndRotation(view->transform().position(), view->transform().rotation());
      return;
    }
  }
  // Eases round to the car's heading; the height stays level however the car pitches.
  Vector3 f = car->transform().forward();
  // Yaw from the flat part of forward: 0 along +z, 90 along +x, which matches the Euler yaw used
  // in Heading.
  float heading = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  float dt = Time::deltaTime();
  if (!snapped_) {
    yaw_ = heading;
  } else {
    // Takes the short way round: from -170 to 170 the difference of 340 becomes -20.
    float delta = std::remainder(heading - yaw_, 360.0f);
    yaw_ += delta * (1.0f - std::exp(-rotationDamping * dt));
  }
  Vector3 position;
  Quaternion rotation;
  Desired(position, rotation);
  if (snapped_) {
    // The exponential makes the easing independent of the frame rate. At 5 per second and 60
    // frames a second, each frame covers about 8% of the gap.
    float k = 1.0f - std::exp(-positionDamping * dt);
    position = transform().position() + (position - transform().position()) * k;
  }
  if (!topDown()) {
    position = Unblocked(*car, position);
    // Desired aimed from the ideal position, but the camera may now stand elsewhere, so the aim is
    // taken anew to keep the car centred.
    Vector3 look = LookAt(car->transform()) - position;
    if (look.sqrMagnitude() > 1e-6f) rotation = Quaternion::LookRotation(look);
  }
  snapped_ = true;
  transform().SetPositionAndRotation(position, rotation);
}

Vector3 VehicleCamera::Unblocked(GameObject& car, Vector3 position) const {
  // A wall or a building between the car and the camera: come in in front of it, so the
  // picture never looks out from inside it.
  const Vector3 pivot = car.transform().position() + Vector3::up() * lookHeight;
  const Vector3 boom = position - pivot;
  const float length = boom.magnitude();
  // Too short to give a direction; dividing by it would break the ray.
  if (length < 1e-3f) return position;
  RaycastHit hit;
  // The ray reaches wallGap past the camera, so a wall just behind it also pushes it in.
  if (!Physics::Raycast(pivot, boom / length, hit, length + wallGap, Physics::DefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore))
    return position;
  for (const Transform* t = &hit.collider->transform(); t; t = t->parent())
    if (t == &car.transform()) return position;  // the car itself
  // A wall hit at 4 m with a gap of 0.4 leaves the camera 3.6 m from the pivot; the floor of half
  // a metre keeps it from landing on the pivot itself.
  return pivot + boom / length * std::max(0.5f, hit.distance - wallGap);
}
