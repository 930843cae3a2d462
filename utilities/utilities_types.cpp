/*
 * Registers every behaviour declared in the four utility headers as a component type, through one
 * call; a behaviour added to those headers needs its own line here too.
 */
#include "utilities/utilities_types.h"

#include "utilities/animation_behaviours.h"
#include "utilities/fps_display.h"
#include "utilities/quality_settings_adjuster.h"
#include "utilities/scene_behaviours.h"

void RegisterUtilitiesTypes() {
  RegisterType<RandomAnimatorScript>();
  RegisterType<DestroyObject>();
  RegisterType<playAnimation>();
  RegisterType<fpsDisplay>();
  RegisterType<QualitySettingsAdjuster>();
  RegisterType<DisableDelay>();
  RegisterType<TextLookAtPlayer>();
  RegisterType<destroyText>();
  RegisterType<destroy_Object>();
  RegisterType<DebugObjectNameOnEnable>();
}
