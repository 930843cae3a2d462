/*
 * Registers the sound kit's component types, one RegisterType call for each; a new component of
 * the kit needs its own line here to be registered with them.
 */
#include "platform/kits/sound/sound_kit_types.h"

#include "platform/kits/sound/background_music.h"
#include "platform/kits/sound/character_sound.h"
#include "platform/kits/sound/effect_sound.h"
#include "platform/kits/sound/fighter_sound.h"
#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/sound/weapon_sound.h"

void RegisterSoundKitTypes() {
  RegisterType<BackgroundMusic>();
  RegisterType<VehicleSound>();
  RegisterType<CharacterSound>();
  RegisterType<EffectSound>();
  RegisterType<FighterSound>();
  RegisterType<WeaponSound>();
  RegisterType<ShellSound>();
}
