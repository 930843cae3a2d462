/*
 * Registers the level components with the engine in one call.
 */
#include "platform/level/level_types.h"

#include "platform/level/level_components.h"

void RegisterLevelTypes() {
  RegisterType<Level>();
  RegisterType<Zone>();
  RegisterType<Route>();
  RegisterType<RoadNode>();
}
