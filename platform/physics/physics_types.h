#pragma once
// The physics components, registered up front (see RegisterType), and the physics world.
class Runtime;

void RegisterPhysicsTypes();
// Puts the physics world in the frame now (it is otherwise made when the first body or
// collider is enabled, or a setting is first changed).
void InstallPhysics(Runtime& rt);
