/*
 * Each frame hands the vehicle's driving state and speed to its traffic driver, once both
 * references are set.
 */
#include "world/player_traffic_car.h"

#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/vehicles/vehicle_control.h"

void PlayerTrafficCar::Bind(MethodTable<PlayerTrafficCar>& m) {
  m.Field("driver", &PlayerTrafficCar::driver);
  m.Field("control", &PlayerTrafficCar::control);
}

void PlayerTrafficCar::Update() {
  if (!driver || !control) return;
  driver->vehicleStatus = control->activeControl ? VehicleStatus::Player : VehicleStatus::EmptyOff;
  // Converts km/h to m/s: 72 becomes 20.
  driver->speed = control->speed / 3.6f;  // cars behind keep its pace instead of stopping
}
