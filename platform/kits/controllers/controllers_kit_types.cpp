/*
 * Hands the kit's four component types to RegisterType in one call, so a caller needs none of
 * their headers.
 */
#include "platform/kits/controllers/controllers_kit_types.h"

#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/controllers/third_person_controller.h"

void RegisterControllersKitTypes() {
  RegisterType<ThirdPersonController>();
  RegisterType<FlyingController>();
  RegisterType<PlayerOrbitCamera>();
  RegisterType<FollowTargetCamera>();
}
