#pragma once
// The effects kit's component types (fire, hose, floating texts), registered up front.
void RegisterEffectsKitTypes();
