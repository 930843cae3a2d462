#include "world/world_types.h"

#include "world/camera_controller.h"
#include "world/camera_follow.h"
#include "world/commented_third_person_controller.h"
#include "world/failsuccess.h"
#include "world/level_handler.h"
#include "world/rotate.h"
#include "world/time_controller.h"
#include "world/vehicle_selection.h"

void RegisterWorldTypes() {
  RegisterType<CameraFollow>();
  RegisterType<Rotate>();
  RegisterType<CameraController>();
  RegisterType<CommentedCameraController>();
  RegisterType<CommentedThirdPersonController>();
  RegisterType<failsuccess>();
  RegisterType<TimeController>();
  RegisterType<Vehicle_Selection>();
  RegisterType<LevelHandler>();
}
