#pragma once
// The physics components, registered up front (see RegisterType).
void RegisterPhysicsTypes();
