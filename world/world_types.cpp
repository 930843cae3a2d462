#include "world/world_types.h"

#include "world/camera_controller.h"
#include "world/camera_follow.h"
#include "world/commented_third_person_controller.h"
#include "world/mobile_manager.h"
#include "world/rotate.h"

void RegisterWorldTypes() {
  RegisterType<CameraFollow>();
  RegisterType<Rotate>();
  RegisterType<CameraController>();
  RegisterType<CommentedCameraController>();
  RegisterType<CommentedThirdPersonController>();
  RegisterType<MobileManager>();
}
