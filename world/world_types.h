#pragma once
// The world's component types (cameras and controls), registered up front.
void RegisterWorldTypes();
