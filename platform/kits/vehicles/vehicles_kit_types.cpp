/*
 * Registers the vehicle kit's components with the engine in one call; a new component of this kit
 * needs its own line here.
 */
#include "platform/kits/vehicles/vehicles_kit_types.h"

#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_pedals.h"

void RegisterVehicleKitTypes() {
  RegisterType<GameControl>();
  RegisterType<VehicleControl>();
  RegisterType<BikeControl>();
  RegisterType<VehicleCamera>();
  RegisterType<VehiclePedals>();
}
