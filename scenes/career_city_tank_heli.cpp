// The career city's tank and helicopter: parked at their spawns, each with a zone that offers
// its way in, a beacon that shows where it waits, its own controls and camera; the hero's way
// into and out of them; and the stunt-ramp area beyond the city, with the cars waiting there.
#include <string>

#include "career/career_game_play_manager.h"
#include "career/player_handler.h"
#include "platform/input/input.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"
#include "platform/render/particle_system.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "scenes/vehicle_rigs.h"
#include "world/mobile_manager.h"
#include "world/ai_contoller.h"
#include "world/create_ai.h"
#include "world/tank_enter_exit.h"

namespace scenes {

namespace {
using namespace widgets;

void Pose(const LevelData& level, const char* spawn, Vector3 fallback, float yaw, Vector3& at, Quaternion& facing) {
  const LevelSpawn* s = level.FindSpawn(spawn);
  at = s ? s->position : fallback;
  facing = s ? Quaternion::Euler(s->rotation) : Quaternion::Euler(0, yaw, 0);
}

// Walking into it offers the way in (the hero's handler shows the button for its tag).
void Zone(Runtime& rt, GameObject& vehicle, const std::string& tag, Vector3 size) {
  GameObject& zone = rt.CreateObject(tag + "Zone", &vehicle.transform());
  zone.tag = tag;
  zone.transform().SetLocalPosition({0, size.y * 0.5f, 0});
  auto& box = zone.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = size;
}

GameObject& Point(Runtime& rt, const std::string& name, GameObject& parent, Vector3 at) {
  GameObject& o = rt.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(at);
  return o;
}

// A column of glowing motes over a vehicle nobody is in.
GameObject& Beacon(Runtime& rt, const std::string& name, GameObject& vehicle, float height, Color c) {
  GameObject& o = rt.CreateObject(name, &vehicle.transform());
  o.transform().SetLocalPositionAndRotation({0, height, 0}, Quaternion::Euler(-90, 0, 0));
  auto& p = o.AddComponent<ParticleSystem>();
  p.startColor = c;
  p.endColor = Color(c.r, c.g, c.b, 0);
  p.colorOverLifetime = true;
  p.emissionRate = 14;
  p.startSpeed = 2.5f;
  p.startLifetime = 1.6f;
  p.startSize = 0.35f;
  p.shapeRadius = 0.6f;
  return o;
}

// An on-screen button pressing the virtual button `button`; round like the pedals, or a
// wide one for a word or two.
GameObject& Key(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect, const std::string& button,
                const std::string& label, bool wide = false) {
  GameObject& b = Place(rt, name, &parent, rect);
  b.AddComponent<Image>().sprite = wide ? "Button" : "TouchButton";
  b.AddComponent<TouchButton>().buttonName = button;
  Label(rt, name + "Label", &b, UiRect(0, 0, 1, 1), label, 18);
  return b;
}

// An on-screen stick writing the virtual axes of `axis` (the other one as the joystick's
// default, unless it only moves one way).
void Stick(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect = UiRect(0.03f, 0.05f, 0.2f, 0.32f),
           const std::string& horizontalAxis = "Horizontal",
           TouchJoystick::AxisOption axes = TouchJoystick::AxisOption::Both) {
  GameObject& stick = Place(rt, name, &parent, rect);
  stick.AddComponent<Image>().sprite = "Joystick";
  // Named before it comes on, so it registers the axes it writes.
  stick.SetActive(false);
  auto& joystick = stick.AddComponent<TouchJoystick>();
  joystick.horizontalAxisName = horizontalAxis;
  joystick.axesToUse = axes;
  stick.SetActive(true);
}

// The stunt-ramp area: the level's MegaRamp... geometry, where the hero arrives, and the cars
// waiting there (named by their number, which takes each back to its place).
void StuntRamp(Runtime& rt, const LevelData& level, MobileManager& phone) {
  GameObject& area = rt.CreateObject("MegaRamp");
  std::vector<Transform*> parts;
  for (GameObject* o : rt.AllObjects())
    if (o->name.rfind("MegaRamp", 0) == 0 && o != &area && o->transform().parent() &&
        o->transform().parent()->gameObject().name == "Geometry")
      parts.push_back(&o->transform());
  for (Transform* t : parts) t->SetParent(&area.transform(), true);
  Vector3 at;
  Quaternion facing;
  Pose(level, "MegaRampSpawn", {-6, 0, 186}, 0, at, facing);
  GameObject& arrival = rt.CreateObject("PlayerMegaRampSpawnPosition", &area.transform());
  arrival.transform().SetPositionAndRotation(at, facing);
  phone.PlayerMegaRampSpawnPosition = Ref(&arrival);
  for (int k = 0;; ++k) {
    const LevelSpawn* s = level.FindSpawn("MegaRampCar" + std::to_string(k));
    if (!s) break;
    GameObject& home = rt.CreateObject("MegaRampCarPosition" + std::to_string(k), &area.transform());
    home.transform().SetPositionAndRotation(s->position + Vector3{0, 0.1f, 0}, Quaternion::Euler(s->rotation));
    GameObject& car = CityCar(rt, std::to_string(k), s->position, Quaternion::Euler(s->rotation), k + 2);
    car.SetActive(false);
    phone.MegaRampCars.push_back(Ref(&car));
    phone.MegaRampCarPositions.push_back(Ref(&home));
  }
  area.SetActive(false);
  phone.MegaRamp = Ref(&area);
}

}  // namespace

void BuildCityTankAndHelicopter(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager,
                                GameObject& hero, MobileManager& phone) {
  GameObject* canvas = manager.gameCanvas.get();
  if (!canvas) return;
  Vector3 at;
  Quaternion facing;
  Pose(level, "TankSpawn", {-22, 0, -72}, 90, at, facing);
  TankRig tank = BuildTank(rt, at, facing);
  Pose(level, "HeliSpawn", {22, 0, -72}, 270, at, facing);
  HelicopterRig heli = BuildHelicopter(rt, at, facing);
  // Up and down on the heli's own keys: "Fire3" is the tank's way in and out here.
  heli.pilot->stick.climbButton = "Jump";
  heli.pilot->stick.descendButton = "Dive";
  heli.stuff->SetActive(false);

  Zone(rt, *tank.tank, "Tank", {9, 4, 10});
  Zone(rt, *heli.helicopter, "Helicopter", {9, 4, 9});
  // On the left, facing the vehicle's way, so the view behind the hero passes beside it.
  GameObject& tankExit = Point(rt, "ExitPoint", *tank.tank, {-3.4f, 0.1f, 0});
  GameObject& heliExit = Point(rt, "HeliExit", *heli.helicopter, {-3.2f, 0.1f, 0.5f});
  GameObject& tankBeacon = Beacon(rt, "TankBeacon", *tank.tank, 3.2f, Color(0.4f, 1, 0.3f, 0.9f));
  GameObject& heliBeacon = Beacon(rt, "HelicopterBeacon", *heli.helicopter, 4.0f, Color(0.3f, 0.8f, 1, 0.9f));

  phone.Tank = Ref(tank.tank);
  phone.Helicopter = Ref(heli.helicopter);
  phone.TankMaterial = std::make_shared<Material>("TankSkin");
  RepaintForSkins(*tank.tank, "Army", phone.TankMaterial, "TankArmy");
  phone.TankTextures = {"TankArmy", "TankDesert", "TankSnow", "TankUrban"};
  phone.HelicopterMaterial = std::make_shared<Material>("HeliSkin");
  RepaintForSkins(*heli.helicopter, "HeliPaint", phone.HelicopterMaterial, "HeliNews");
  phone.HelicopterTextures = {"HeliPolice", "HeliRescue", "HeliArmy", "HeliNews"};

  // On foot, at the tank or the helicopter: the way in.
  GameObject* onFoot = manager.completeUI ? manager.completeUI.get() : canvas;
  GameObject& enterTank = Key(rt, "EnterTankButton", *onFoot, UiRect(0.42f, 0.2f, 0.16f, 0.1f), "Fire3", "Drive tank", true);
  GameObject& enterHeli = Key(rt, "EnterHeliBtn", *onFoot, UiRect(0.42f, 0.2f, 0.16f, 0.1f), "Fire4", "Fly helicopter", true);
  enterTank.SetActive(false);
  enterHeli.SetActive(false);
  if (auto* handler = hero.GetComponent<Player_Handler>()) {
    handler->EnterTankButton = Ref(&enterTank);
    handler->EnterHeliBtn = Ref(&enterHeli);
  }

  // In the tank: the tracks, the gun, the way out, the ramp and back, pause.
  GameObject& tankCanvas = Place(rt, "TankCanvas", canvas, UiRect(0, 0, 1, 1));
  Stick(rt, "TankJoystick", tankCanvas);
  Key(rt, "TankFireButton", tankCanvas, UiRect(0.86f, 0.05f, 0.11f, 0.2f), "Fire1", "Fire");
  Key(rt, "TankExitButton", tankCanvas, WayOutRect(), "Fire3", "Get out", true);
  GameObject& toRamp = Key(rt, "GotoRampBtn", tankCanvas, RampRect(), "GoToRamp", "Stunt Ramp", true);
  GameObject& backHome = Key(rt, "GoBacktoEnvBtn", tankCanvas, RampRect(), "GoToEnv", "Back to city", true);
  Key(rt, "TankPauseButton", tankCanvas, UiRect(0.46f, 0.9f, 0.08f, 0.08f), "Pause", "II");
  // The turret's own stick, beside the gun.
  Stick(rt, "TurretJoystick", tankCanvas, UiRect(0.66f, 0.05f, 0.16f, 0.26f), "TurretX",
        TouchJoystick::AxisOption::OnlyHorizontal);
  Label(rt, "TankHelp", &tankCanvas, UiRect(0.25f, 0.01f, 0.5f, 0.05f),
        "Aim: the turret stick, or hold the right button and move the mouse", 14);
  backHome.SetActive(false);
  tankCanvas.SetActive(false);

  // In the helicopter: its own screen, on while its rig is.
  GameObject& heliCanvas = Place(rt, "HeliCanvas", heli.stuff, UiRect(0, 0, 1, 1));
  heliCanvas.AddComponent<Canvas>();
  Stick(rt, "HeliJoystick", heliCanvas);
  Key(rt, "HeliUpButton", heliCanvas, UiRect(0.86f, 0.3f, 0.11f, 0.14f), "Jump", "Up");
  Key(rt, "HeliDownButton", heliCanvas, UiRect(0.86f, 0.05f, 0.11f, 0.14f), "Dive", "Down");
  Key(rt, "HeliFireButton", heliCanvas, UiRect(0.74f, 0.05f, 0.11f, 0.2f), "Fire1", "Fire");
  Key(rt, "HeliExitButton", heliCanvas, WayOutRect(), "Fire4", "Get out", true);
  Key(rt, "HeliPauseButton", heliCanvas, UiRect(0.46f, 0.9f, 0.08f, 0.08f), "Pause", "II");

  GameObject& exitsObject = rt.CreateObject("TankEnter_Exit");
  auto& exits = exitsObject.AddComponent<TankEnter_Exit>();
  exits.Tank = Ref(tank.tank);
  exits.TankCanvas = Ref(&tankCanvas);
  exits.ExitPoint = Ref(&tankExit);
  exits.HelicopterStuff = Ref(heli.stuff);
  exits.HeliExit = Ref(&heliExit);
  exits.heliRb = Ref(heli.body);
  exits.Player = Ref(&hero);
  exits.playerCamera = manager.mainCamera;
  exits.CompleteUI = manager.completeUI;
  exits.GotoRampBtn = Ref(&toRamp);
  exits.GoBacktoEnvBtn = Ref(&backHome);
  exits.paricles = {Ref(&tankBeacon), Ref(&heliBeacon)};

  StuntRamp(rt, level, phone);
}

void BuildRideTrafficSpawners(Runtime& rt, GameObject& hero) {
  // The traffic manager holds the driving camera, where the boarding rules take it from.
  auto* traffic = FindObjectOfType<AIContoller>();
  auto* control = FindObjectOfType<GameControl>();
  if (traffic && control && control->vehicleCamera) traffic->vehicleCamera = Ref(&control->vehicleCamera->gameObject());
  const CreateAI* own = hero.GetComponent<CreateAI>();
  auto* exits = FindObjectOfType<TankEnter_Exit>();
  if (!own || !exits) return;
  for (GameObject* rig : {exits->Tank.get(), exits->HelicopterStuff.get()}) {
    if (!rig) continue;
    GameObject& o = rt.CreateObject("TrafficSpawner", &rig->transform());
    auto& spawner = o.AddComponent<CreateAI>();
    spawner.createVehicles = own->createVehicles;
    spawner.createHumans = own->createHumans;
    spawner.InstantiateTime = own->InstantiateTime;
    spawner.nodeMask = own->nodeMask;
    spawner.offsetDistance = own->offsetDistance;
    spawner.Human_Holder = own->Human_Holder;
    spawner.vehicle_holder = own->vehicle_holder;
    spawner.set_enabled(false);  // on while the hero is in
  }
}

}  // namespace scenes
