#pragma once
// The tank and the helicopter as the scenes build them: model, body, drive, guns and the
// driver's own camera (disabled until someone takes the controls). The firing range and the
// career city share them; each scene adds its own controls and wiring around them.
#include <string>

#include "platform/engine/engine.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/render/render.h"

class Camera;
class HelicopterController;
class LookAround;
class Rigidbody;
class TankController;
class WeaponLauncher;

namespace scenes {

struct TankRig {
  GameObject* tank = nullptr;
  GameObject* turret = nullptr;
  TankController* tracks = nullptr;
  LookAround* look = nullptr;  // disabled: the turret turns only with a driver in
  WeaponLauncher* cannon = nullptr;
  Camera* camera = nullptr;    // "TankCamera", behind the turret
};

struct HelicopterRig {
  GameObject* helicopter = nullptr;
  // "HelicopterStuff": what only matters with a pilot in, the camera and the guns.
  GameObject* stuff = nullptr;
  Rigidbody* body = nullptr;
  HelicopterController* pilot = nullptr;
  WeaponLauncher* guns = nullptr;
  Camera* camera = nullptr;  // "HelicopterCamera"
};

// The city's car and bike: at the kerbs, the mission's, and those the phone brings.
CarSpec CityCarSpec();
CarSpec CityBikeSpec();

// A tank standing at `at` (its tracks' soles), facing `rotation`.
TankRig BuildTank(Runtime& rt, Vector3 at, Quaternion rotation);
// A helicopter parked at `at` (its skids), facing `rotation`.
HelicopterRig BuildHelicopter(Runtime& rt, Vector3 at, Quaternion rotation);

// Gives every renderer under `root` drawn with the material named `name` the material `paint`
// instead, which takes on that material's looks first; changing `paint` (its texture) then
// repaints the vehicle. Returns whether any renderer wore it.
bool Repaint(GameObject& root, const std::string& name, const MaterialPtr& paint);
// The same for a paint the phone recolours by its texture: the texture alone gives the colour
// (`texture` first, the model's own colour's name).
bool RepaintForSkins(GameObject& root, const std::string& name, const MaterialPtr& paint, const std::string& texture);

}  // namespace scenes
