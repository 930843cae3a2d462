/*
 * Makes the component types of the world known to the engine, with one RegisterType call per class
 * inside a single function. The headers are included here because the template is given each class
 * itself, and four of the classes come from wps_waypoints.h alone.
 */
#include "world/world_types.h"

#include "world/camera_controller.h"
#include "world/camera_follow.h"
#include "world/commented_third_person_controller.h"
#include "world/completed.h"
#include "world/game_ui.h"
#include "world/switch_mode_in_game.h"
#include "world/tank_enter_exit.h"
#include "world/vehicle_entry.h"
#include "world/mobile_manager.h"
#include "world/failsuccess.h"
#include "world/parking_bay.h"
#include "world/level_handler.h"
#include "world/rotate.h"
#include "world/time_controller.h"
#include "world/vehicle_selection.h"
#include "world/ai_contoller.h"
#include "world/brake_light_emission.h"
#include "world/create_ai.h"
#include "world/despawn_when_far.h"
#include "world/wps_waypoints.h"
#include "world/accident.h"
#include "world/player_traffic_car.h"

// A new component type needs its header above and its own line here. CommentedCameraController has
// no include under its own name; its definition arrives through one of the other headers, so
// removing an include that looks unrelated can break this list.
void RegisterWorldTypes() {
  RegisterType<CameraFollow>();
  RegisterType<Rotate>();
  RegisterType<AIContoller>();
  RegisterType<CreateAI>();
  RegisterType<DespawnWhenFar>();
  RegisterType<BrakeLightEmission>();
  RegisterType<WPS_WaypointSystem>();
  RegisterType<WPS_WaypointManager>();
  RegisterType<WPS_Waypoint>();
  RegisterType<WPS_WaypointRider>();
  RegisterType<Accident>();
  RegisterType<PlayerTrafficCar>();
  RegisterType<CameraController>();
  RegisterType<CommentedCameraController>();
  RegisterType<CommentedThirdPersonController>();
  RegisterType<failsuccess>();
  RegisterType<ParkingBay>();
  RegisterType<TimeController>();
  RegisterType<Vehicle_Selection>();
  RegisterType<LevelHandler>();
  RegisterType<VehicleEntry>();
  RegisterType<GameUI>();
  RegisterType<completed>();
  RegisterType<TankEnter_Exit>();
  RegisterType<SwitchModeInGame>();
  RegisterType<MobileManager>();
}
