#pragma once
// The helicopter and weapon kit's component types, published by name.
void RegisterWeaponsKitTypes();
