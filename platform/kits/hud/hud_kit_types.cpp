/*
 * Registers HudMarker, the HUD marker kit's component type.
 */
#include "platform/kits/hud/hud_kit_types.h"

#include "platform/kits/hud/hud_marker.h"

void RegisterHudKitTypes() { RegisterType<HudMarker>(); }
