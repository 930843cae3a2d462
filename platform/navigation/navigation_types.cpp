/*
 * Registers NavMeshAgent, the one navigation component, with the engine's type registry.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/navigation/nav_mesh_agent.h"

void RegisterNavigationTypes() { RegisterType<NavMeshAgent>(); }
