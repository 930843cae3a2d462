/*
 * Registers the waypoint kit's path, mover and walker components in one call.
 */
#include "platform/kits/waypoints/waypoints_kit_types.h"

#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/kits/waypoints/waypoint_walker.h"

void RegisterWaypointsKitTypes() {
  RegisterType<WaypointPath>();
  RegisterType<WaypointMover>();
  RegisterType<WaypointWalker>();
}
