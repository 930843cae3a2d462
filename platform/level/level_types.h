#pragma once
// The level components, registered up front (see RegisterType).
void RegisterLevelTypes();
