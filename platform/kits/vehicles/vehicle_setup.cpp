/*
 * Turns an object into a drivable car or bike from the dimensions in a CarSpec. The collider and
 * Rigidbody go on first, then the controller, which is handed its wheels and last the spec's
 * tuning. Controller settings that the spec has no field for keep their defaults.
 */
#include "platform/kits/vehicles/vehicle_setup.h"

#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"

namespace vehicle_setup {
namespace {

// A wheel found by name stays where the model has it; `at`, in the root's space, places only a
// wheel that has to be made.
GameObject& WheelAt(GameObject& root, const std::string& name, Vector3 at) {
  if (Transform* t = root.transform().Find(name)) return t->gameObject();
  GameObject& w = root.runtime().CreateObject(name, &root.transform());
  w.transform().SetLocalPosition(at);
  return w;
}

void Body(GameObject& root, const CarSpec& spec) {
  auto& box = root.AddComponent<BoxCollider>();
  box.size = spec.size;
  // The root's origin counts as ground level: a lift of 0.32 and a height of 1.0 centre the box at
  // 0.82, which leaves its underside at 0.32.
  box.center = {0, spec.bodyLift + spec.size.y * 0.5f, 0};
  auto& rb = root.AddComponent<Rigidbody>();
  rb.mass = spec.mass;
  rb.angularDrag = 0.3f;
  rb.centerOfMass = {0, spec.centerOfMassHeight, 0};
  rb.collisionDetectionMode = CollisionDetectionMode::Continuous;
}

// Appends to brakeLights without clearing it, so a second call on the same car would list its
// lights twice.
void Tune(VehicleControl& car, const CarSpec& spec) {
  car.wheelRadius = spec.wheelRadius;
  car.carPower = spec.power;
  car.grip = spec.grip;
  car.limitForwardSpeed = spec.topSpeed;
  car.brakePower = spec.brakePower;
  car.maxSteerAngle = spec.maxSteerAngle;
  car.driveWheels = spec.driveWheels;
  // The brake lights of the model glow from their own materials.
  for (Renderer* r : car.gameObject().GetComponentsInChildren<Renderer>(true))
    if (r->gameObject().name.find("BrakeLight") != std::string::npos)
      car.brakeLights.push_back(Ref(r));
}

}  // namespace

VehicleControl& MakeCar(GameObject& root, const CarSpec& spec) {
  Body(root, spec);
  const float x = spec.track * 0.5f, z = spec.wheelBase * 0.5f, y = spec.wheelRadius;
  auto& car = root.AddComponent<VehicleControl>();
  // The order is the one the controller's `wheels` field asks for, with +z as the front.
  car.wheels = {Ref(&WheelAt(root, "WheelFrontLeft", {-x, y, z})),
                Ref(&WheelAt(root, "WheelFrontRight", {x, y, z})),
                Ref(&WheelAt(root, "WheelRearLeft", {-x, y, -z})),
                Ref(&WheelAt(root, "WheelRearRight", {x, y, -z}))};
  Tune(car, spec);
  return car;
}

VehicleControl& MakeBike(GameObject& root, const CarSpec& spec) {
  Body(root, spec);
  const float z = spec.wheelBase * 0.5f, y = spec.wheelRadius;
  auto& bike = root.AddComponent<BikeControl>();
  bike.wheels = {Ref(&WheelAt(root, "FrontWheel", {0, y, z})),
                 Ref(&WheelAt(root, "RearWheel", {0, y, -z}))};
  Tune(bike, spec);
  return bike;
}

}  // namespace vehicle_setup
