#pragma once
// The fight modes' component types, registered up front.
void RegisterFightTypes();
