/*
 * Registers the fire and hose components in one call.
 */
#include "platform/kits/effects/effects_kit_types.h"

#include "platform/kits/effects/fire_effect.h"

void RegisterEffectsKitTypes() {
  RegisterType<FireEffect>();
  RegisterType<HoseEffect>();
}
