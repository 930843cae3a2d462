#pragma once
// The vehicle kit's component types, registered up front.
void RegisterVehicleKitTypes();
