/*
 * Registers the hero and shop component types with the engine in one call. CameraGlide is listed
 * too, although MoveCamera adds it from code when a camera has none.
 */
#include "hero/hero_types.h"

#include "hero/cam_position.h"
#include "hero/change_skyboxes.h"
#include "hero/hero_look.h"
#include "hero/player_look.h"
#include "hero/reward_superhero.h"
#include "hero/reward_vehicles.h"
#include "hero/selection_controller.h"
#include "hero/shop_script.h"

void RegisterHeroTypes() {
  RegisterType<camPosition>();
  RegisterType<changeSkyboxes>();
  RegisterType<CameraGlide>();
  RegisterType<PlayerLook>();
  RegisterType<rewardSuperhero>();
  RegisterType<rewardVehicles>();
  RegisterType<SelectionController>();
  RegisterType<ShopScript>();
}
