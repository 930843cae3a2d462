/*
 * Sets up a parking round in Awake and puts the car back on its start pose when spawncar is
 * called. Awake settles the level and car numbers first, then builds the level, creates the car at
 * that level's start pose, gives it control and hands it to the camera. The pose is kept in
 * startPosition_ and startRotation_, which is all spawncar needs later.
 */
#include "world/level_handler.h"

#include <string>

#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/level/level_builder.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"

void LevelHandler::Bind(MethodTable<LevelHandler>& m) {
  m.Add("spawncar", &LevelHandler::spawncar);
  m.Field("startpos", &LevelHandler::startpos);
  m.Field("mainCamera", &LevelHandler::mainCamera);
  m.Field("isDebug", &LevelHandler::isDebug);
  m.Field("levelDebug", &LevelHandler::levelDebug);
  m.Field("remainder", &LevelHandler::remainder);
  m.Field("currentEnableCars", &LevelHandler::currentEnableCars);
  m.Field("selectedlevel", &LevelHandler::selectedlevel);
  m.Field("selectedcar", &LevelHandler::selectedcar);
}

void LevelHandler::Awake() {
  currentEnableCars = Prefs::GetInt(keys::enableCars);
  Debug::Log("<color=green>checkCar: </color>" + std::to_string(currentEnableCars));
  int chosen = Global_Script::CurrLevelIndexParking;
  remainder = isDebug ? levelDebug : chosen;
  Debug::Log("<color=red>checklevel: </color>" + std::to_string(chosen));
  if (!data) {
    Debug::LogError("LevelHandler: no parking content");
    return;
  }
  // A level or car number the content does not have (a stale profile, a bad script) plays
  // level 1 with car 0 rather than nothing.
  const int levels = static_cast<int>(data->Levels.size());
  // Level numbers start at 1: with 5 levels, 6 or 0 becomes 1, which reads Levels[0] below.
  if (remainder < 1 || remainder > levels) {
    Debug::LogWarning("LevelHandler: there is no parking level " + std::to_string(remainder) +
                      "; playing level 1");
    remainder = 1;
  }
  const int cars = static_cast<int>(data->cars.size());
  if (currentEnableCars < 0 || currentEnableCars >= cars) {
    Debug::LogWarning("LevelHandler: there is no vehicle " + std::to_string(currentEnableCars) +
                      "; driving vehicle 0");
    currentEnableCars = 0;
  }
  // The fallbacks above still pick level 1 and car 0 when a list is empty, so this stops the
  // indexing that follows.
  if (levels == 0 || cars == 0) return;
  const auto& level = data->Levels[static_cast<size_t>(remainder - 1)];
  if (level) selectedlevel = Ref(&BuildLevel(runtime(), *level));

  // A level without a start pose puts its car at the default pose.
  startPosition_ = {};
  startRotation_ = {};
  if (remainder - 1 < static_cast<int>(startpos.size()))
    if (GameObject* pose = startpos[static_cast<size_t>(remainder - 1)].get()) {
      startPosition_ = pose->transform().position();
      startRotation_ = pose->transform().rotation();
    }
  GameObject& car = runtime().Instantiate(data->cars[static_cast<size_t>(currentEnableCars)],
                                          startPosition_, startRotation_);
  selectedcar = Ref(&car);
  auto* control = car.GetComponent<VehicleControl>();
  if (control) control->activeControl = true;
  if (GameObject* cam = mainCamera.get())
    if (auto* follow = cam->GetComponent<VehicleCamera>(); follow && control) {
      // The bay is searched for after BuildLevel, so one that comes with the level can be found.
      follow->Follow(*control);
      // The view from above keeps the bay in the picture with the car.
      if (GameObject* bay = GameObject::FindWithTag("success")) follow->frameSpot = Ref(bay);
    }
}

// Does nothing until Awake has created a car. A car with a VehicleControl is moved by its own
// PlaceAt, and only one without it has its transform set directly.
void LevelHandler::spawncar() {
  GameObject* car = selectedcar.get();
  if (!car) return;
  if (auto* control = car->GetComponent<VehicleControl>())
    control->PlaceAt(startPosition_, startRotation_);
  else
    car->transform().SetPositionAndRotation(startPosition_, startRotation_);
}
