/*
 * Registers the kit's component types with the engine one by one; a new component needs its header
 * included here and its own RegisterType line in the function below.
 */
#include "platform/kits/weapons/weapons_kit_types.h"

#include "platform/kits/weapons/damage_manager.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/look_around.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/kits/weapons/weapon_shell.h"

void RegisterWeaponsKitTypes() {
  RegisterType<DamageManager>();
  RegisterType<WeaponShell>();
  RegisterType<WeaponLauncher>();
  RegisterType<LookAround>();
  RegisterType<HelicopterController>();
  RegisterType<TankController>();
}
