#pragma once
// The combat kit's component types, registered up front.
void RegisterCombatKitTypes();
