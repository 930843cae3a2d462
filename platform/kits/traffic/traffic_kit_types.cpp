/*
 * Registers the component types of the traffic kit with the engine and, on request, brings its
 * service to life ahead of first use.
 */
#include "platform/kits/traffic/traffic_kit_types.h"

#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/pedestrian.h"
#include "platform/kits/traffic/traffic_node.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"

void RegisterTrafficKitTypes() {
  RegisterType<TrafficNode>();
  RegisterType<TrafficVehicleController>();
  RegisterType<TrafficVehicleAI>();
  RegisterType<AIBrakeZone>();
  RegisterType<TrafficObstacle>();
  RegisterType<Pedestrian>();
}

// Asking for the service is what creates it, so the result is not needed.
void InstallTraffic(Runtime& rt) { rt.Service<TrafficService>(); }
