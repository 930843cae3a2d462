#pragma once
// The HUD marker kit's component types, registered up front.
void RegisterHudKitTypes();
