#pragma once
// The world's component types (cameras and controls, the parking mode), registered up front.
void RegisterWorldTypes();
