// The career city's vehicles: the boarding rules, the driving panels for the car and the bike,
// the hero's vehicle entry and the driving camera, the mission car and bike made drivable with
// their handles and their drop-off goal, the cars and the bike parked at the kerbs, and the
// hero's phone with the cars it brings; the tank, the helicopter and the stunt ramp follow in
// career_city_tank_heli.cpp.
#include <string>
#include <vector>

#include "career/career_city_controls.h"
#include "career/career_game_play_manager.h"
#include "career/city_boarding.h"
#include "career/player_handler.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/sound/background_music.h"
#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/vehicles/driving_buttons.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_pedals.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "scenes/vehicle_rigs.h"
#include "world/completed.h"
#include "world/game_ui.h"
#include "world/mobile_manager.h"
#include "world/phone_screen.h"
#include "world/switch_mode_in_game.h"
#include "world/vehicle_entry.h"

namespace scenes {
namespace {
namespace city = career_city_controls;
namespace pedals = driving_buttons;
using namespace widgets;

GameObject& Pedal(Runtime& rt, GameObject& parent, const std::string& name, const std::string& button, UiRect rect,
                  const std::string& label) {
  GameObject& b = Place(rt, name, &parent, rect);
  b.AddComponent<Image>().sprite = "TouchButton";
  b.AddComponent<TouchButton>().buttonName = button;
  Label(rt, name + "Label", &b, UiRect(0, 0, 1, 1), label, 22);
  return b;
}

// A driving panel: pedals, steering, the hand brake, the view switch and the way out.
GameObject& DrivingPanel(Runtime& rt, GameObject& canvas, const std::string& name, GameControl& control) {
  GameObject& panel = Place(rt, name, &canvas, UiRect(0, 0, 1, 1));
  panel.AddComponent<VehiclePedals>();
  Pedal(rt, panel, name + pedals::SteerLeft, pedals::SteerLeft, UiRect(0.03f, 0.05f, 0.1f, 0.18f),
        "<");
  Pedal(rt, panel, name + pedals::SteerRight, pedals::SteerRight, UiRect(0.15f, 0.05f, 0.1f, 0.18f),
        ">");
  Pedal(rt, panel, name + pedals::HandBrake, pedals::HandBrake, UiRect(0.62f, 0.05f, 0.1f, 0.12f),
        "P");
  Pedal(rt, panel, name + pedals::Reverse, pedals::Reverse, UiRect(0.74f, 0.05f, 0.1f, 0.18f),
        "Brake");
  Pedal(rt, panel, name + pedals::Accelerate, pedals::Accelerate, UiRect(0.86f, 0.05f, 0.1f, 0.22f),
        "Gas");
  MethodButton(rt, name + "CameraSwitch", &panel, UiRect(0.86f, 0.62f, 0.11f, 0.09f), "View", control, "CameraSwitch");
  panel.SetActive(false);
  return panel;
}

// The handle on the driver's side: standing there offers the get-in button.
void Handle(Runtime& rt, GameObject& vehicle, Vector3 at) {
  GameObject& handle = rt.CreateObject("Handle", &vehicle.transform());
  handle.tag = "VehicleHandle";
  handle.transform().SetLocalPosition(at);
  auto& box = handle.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {0.6f, 1.6f, 1.0f};
}

// A car or a bike the hero can take: its drive and its handle.
void Rideable(Runtime& rt, GameObject& v, bool bike) {
  if (bike) {
    vehicle_setup::MakeBike(v, CityBikeSpec());
    Handle(rt, v, {-0.7f, 0.8f, 0});
  } else {
    vehicle_setup::MakeCar(v, CityCarSpec());
    Handle(rt, v, {-1.2f, 0.8f, 0.3f});
  }
  v.AddComponent<VehicleSound>();
}

void Drivable(Runtime& rt, const Ref<GameObject>& vehicle, bool bike) {
  if (!vehicle) return;
  Rideable(rt, *vehicle, bike);
  vehicle->AddComponent<completed>();
}

// The city's cars come in a few paints.
const Color kPaints[] = {Color(0.8f, 0.12f, 0.1f, 1), Color(0.15f, 0.35f, 0.8f, 1), Color(0.95f, 0.75f, 0.1f, 1),
                         Color(0.1f, 0.55f, 0.3f, 1), Color(0.9f, 0.9f, 0.92f, 1), Color(0.2f, 0.2f, 0.22f, 1)};

void CarBody(Runtime& rt, GameObject& car, int paint) {
  ModelLibrary::Get().BuildInto("car", car);
  auto coat = std::make_shared<Material>("CarPaint" + std::to_string(paint));
  Repaint(car, "CarPaint", coat);
  coat->color = kPaints[paint % std::size(kPaints)];
  Rideable(rt, car, false);
}

// The phone's cars: one template per paint, made beside the hero when asked for.
std::vector<PrefabRef> PhoneCars(int count) {
  std::vector<PrefabRef> cars;
  for (int i = 0; i < count; ++i)
    cars.push_back(MakePrefab("Car" + std::to_string(i), [i](GameObject& car) { CarBody(CurrentRuntime(), car, i); }));
  return cars;
}

// Cars and a bike at the kerbs: the spawns named ParkedCar... and ParkedBike....
GameObject* Parked(Runtime& rt, const LevelData& level) {
  GameObject* bike = nullptr;
  int paint = 0;
  for (const LevelSpawn& s : level.spawns) {
    const Quaternion facing = Quaternion::Euler(s.rotation);
    // Named apart from their spawns ("ParkedCar1" makes "CityCar1"), so a name finds one thing.
    if (s.name.rfind("ParkedCar", 0) == 0) {
      CityCar(rt, "City" + s.name.substr(6), s.position, facing, paint++);
    } else if (s.name.rfind("ParkedBike", 0) == 0) {
      GameObject& b = rt.CreateObject("City" + s.name.substr(6));
      b.transform().SetPositionAndRotation(s.position + Vector3{0, 0.1f, 0}, facing);
      ModelLibrary::Get().BuildInto("bike", b);
      Rideable(rt, b, true);
      if (!bike) bike = &b;
    }
  }
  return bike;
}

// The driving camera sits on the main camera's object beside the orbit camera and takes over
// while the hero drives; its extra views ride along on whichever vehicle he is in.
VehicleCamera* DrivingCamera(Runtime& rt, GameObject& eye) {
  auto& camera = eye.AddComponent<VehicleCamera>();
  camera.distance = 7.5f;
  camera.height = 2.8f;
  camera.set_enabled(false);
  struct View {
    const char* name;
    Vector3 at, euler;
  };
  const View views[] = {{"BonnetView", {0, 1.25f, 1.0f}, {6, 0, 0}}, {"HighView", {0, 9, -11}, {35, 0, 0}}};
  for (const View& v : views) {
    GameObject& o = rt.CreateObject(v.name);
    o.transform().SetLocalPositionAndRotation(v.at, Quaternion::Euler(v.euler));
    camera.cameraSwitchView.push_back(Ref(&o));
  }
  return &camera;
}

// The phone: its screen, the cars it brings beside the hero, the weather, looks and music.
MobileManager& Phone(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager, GameObject& hero,
                     GameObject& canvas, GameObject* modesPanel, GameObject* bike) {
  GameObject& stuff = widgets::Place(rt, "MobileStuff", &canvas, UiRect(0, 0, 1, 1));
  GameObject& phoneObject = rt.CreateObject("MobileManager");
  auto& music = phoneObject.AddComponent<AudioSource>();
  music.loop = true;
  auto& phone = phoneObject.AddComponent<MobileManager>();
  phone_screen::Build(rt, stuff, phone, {}, modesPanel);
  phone.music = Ref(&music);
  // The city's own music steps aside while the phone's radio plays.
  for (auto* cityMusic : rt.FindObjectsOfType<BackgroundMusic>()) cityMusic->yieldTo = Ref(&music);
  // The way back from the ramp stays on screen while the hero drives there (it gets him out
  // first), where a car's own ramp button would be.
  if (GameObject* back = phone.ExitMegaRampBtn.get()) {
    back->transform().SetParent(&canvas.transform(), false);
    if (auto* rect = back->GetComponent<UiRect>()) {
      const UiRect at = RampRect();
      rect->x = at.x, rect->y = at.y, rect->w = at.w, rect->h = at.h;
    }
  }
  phone.UI = manager.completeUI;
  // Beside the hero, facing his way, a car's width clear of him.
  GameObject& spawn = rt.CreateObject("spawnPosition", &hero.transform());
  spawn.transform().SetLocalPosition({3.6f, 0.1f, 1.0f});
  phone.spawnPosition = Ref(&spawn);
  phone.cars = PhoneCars(phone_screen::Counts{}.cars);
  phone.Bike = bike ? Ref(bike) : Ref<GameObject>();
  if (bike) {
    phone.BikeMaterial = std::make_shared<Material>("BikeSkin");
    RepaintForSkins(*bike, "BikePaint", phone.BikeMaterial, "BikeOrange");
  }
  phone.BikeTextures = {"BikeRed", "BikeBlack", "BikeGreen"};
  if (const LevelSpawn* start = level.FindSpawn("PlayerSpawn")) {
    GameObject& home = rt.CreateObject("PlayerEnvSpawnPosition");
    home.transform().SetPositionAndRotation(start->position, Quaternion::Euler(start->rotation));
    phone.PlayerEnvSpawnPosition = Ref(&home);
  }
  for (const Ref<GameObject>& mask : manager.glassesList) phone.Masks.push_back(mask);
  GameObject* eye = manager.mainCamera.get();
  phone_screen::BuildWeather(rt, phone, eye ? &eye->transform() : nullptr, {0, 12, 15});
  for (int i = 0; i < 8; ++i) phone.image.push_back("Avatar" + std::to_string(i));
  for (int i = 0; i < 10; ++i) phone.clip.push_back(AudioClip::Create("Song" + std::to_string(i), 120.0f));
  return phone;
}
// The zones that offer the other modes, with their offers, the mode panel and the lock-out signs.
void BuildModeZones(Runtime& rt, CareerGamePlayManager& manager, GameObject& hero, GameObject& canvas) {
  auto& zones = hero.AddComponent<SwitchModeInGame>();
  zones.CareerCanvas = manager.completeUI;
  zones.loadingPanel = manager.loadingPanel;
  zones.filling = manager.filling;
  if (manager.playerJoystick) zones.joystick = Ref(manager.playerJoystick->GetComponent<TouchJoystick>());
  const char* tags[] = {"FightingMode", "ParkingMode"};
  const char* offers[] = {"Play a street fight?", "Try the parking challenge?"};
  for (int i = 0; i < 2; ++i) {
    GameObject* zone = nullptr;
    for (GameObject* o : rt.FindObjectsWithTag(tags[i])) zone = o;
    (i == 0 ? zones.fightTrigger : zones.ParkingTrigger) = Ref(zone);
    if (zone) {
      GameObject& sign = rt.CreateObject(i == 0 ? "FightTimer" : "ParkingTimer", &zone->transform());
      sign.transform().SetLocalPosition({0, 2.5f, 0});
      (i == 0 ? zones.timerText_1 : zones.timerText_2) = Ref(&sign.AddComponent<TextMesh>());
      sign.SetActive(false);
    }
    GameObject& offer = Modal(Panel(rt, i == 0 ? "AgreePanelFight" : "AgreePanelParking", &canvas, UiRect(0.3f, 0.35f, 0.4f, 0.3f), false));
    Label(rt, offer.name + "Text", &offer, UiRect(0.05f, 0.5f, 0.9f, 0.4f), offers[i], 22);
    MethodButton(rt, offer.name + "Yes", &offer, UiRect(0.1f, 0.1f, 0.35f, 0.3f), "Yes", zones, i == 0 ? "onClickYes" : "onClickYesP");
    MethodButton(rt, offer.name + "No", &offer, UiRect(0.55f, 0.1f, 0.35f, 0.3f), "No", zones, "onClickNo");
    (i == 0 ? zones.agreePanel_1 : zones.agreePanel_2) = Ref(&offer);
  }
  GameObject& modes = Modal(Panel(rt, "ZoneModesPanel", &canvas, UiRect(0.25f, 0.3f, 0.5f, 0.4f), false));
  zones.carrerButton = Ref(&MethodButton(rt, "ZoneCareerButton", &modes, UiRect(0.05f, 0.3f, 0.28f, 0.4f), "Career", zones, "onClickNo"));
  zones.parkingButton = Ref(&MethodButton(rt, "ZoneParkingButton", &modes, UiRect(0.36f, 0.3f, 0.28f, 0.4f), "Parking", zones, "parkingLevels", MethodArg{1}));
  zones.FightingButton = Ref(&MethodButton(rt, "ZoneFightingButton", &modes, UiRect(0.67f, 0.3f, 0.28f, 0.4f), "Fight", zones, "BEULevels", MethodArg{1}));
  zones.modesPanel = Ref(&modes);
  zones.CutScene1 = Ref(&rt.CreateObject("FightCutScene"));
  zones.CutScene2 = Ref(&rt.CreateObject("ParkingCutScene"));
  zones.CutScene1->SetActive(false);
  zones.CutScene2->SetActive(false);
}
}  // namespace

GameObject& CityCar(Runtime& rt, const std::string& name, Vector3 at, Quaternion facing, int paint) {
  GameObject& car = rt.CreateObject(name);
  car.transform().SetPositionAndRotation(at + Vector3{0, 0.1f, 0}, facing);
  CarBody(rt, car, paint);
  return car;
}

void BuildCityVehicles(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager, GameObject& hero) {
  GameObject& controlObject = rt.CreateObject("GameControl");
  auto& control = controlObject.AddComponent<GameControl>();
  control.events = std::make_unique<CityBoarding>();
  GameObject* canvas = manager.gameCanvas.get();
  if (!canvas) return;
  GameObject& carPanel = DrivingPanel(rt, *canvas, "VehicleControls", control);
  GameObject& bikePanel = DrivingPanel(rt, *canvas, "BikeControls", control);
  Button& out = MethodButton(rt, "GetOutButton", &carPanel, WayOutRect(), "Get out", control, "GetOutVehicle");
  MethodButton(rt, "GetOutBikeButton", &bikePanel, WayOutRect(), "Get out", control, "GetOutVehicle");
  manager.getOutButton = Ref(&out.gameObject());
  Button& car = MethodButton(rt, city::GetInVehicle, canvas, UiRect(0.42f, 0.32f, 0.16f, 0.1f),
                             "Drive", control, "GetInVehicle");
  Button& bike = MethodButton(rt, city::GetInBike, canvas, UiRect(0.42f, 0.32f, 0.16f, 0.1f),
                              "Ride", control, "GetInBike");
  car.gameObject().SetActive(false);
  bike.gameObject().SetActive(false);
  control.getInVehicle = Ref(&car.gameObject());
  control.getInBike = Ref(&bike.gameObject());
  control.playerControls = manager.completeUI;

  GameObject& uiObject = rt.CreateObject("GameUI");
  auto& ui = uiObject.AddComponent<GameUI>();
  ui.vehicleControl = Ref(&carPanel);
  ui.BikeControls = Ref(&bikePanel);
  ui.playerControl = manager.completeUI;

  hero.AddComponent<VehicleEntry>();
  if (manager.mainCamera) control.vehicleCamera = Ref(DrivingCamera(rt, *manager.mainCamera));
  BuildModeZones(rt, manager, hero, *canvas);
  Drivable(rt, manager.missionVehicle, false);
  Drivable(rt, manager.missionVehicle1, true);
  GameObject* parkedBike = Parked(rt, level);

  GameObject* modes = nullptr;
  if (auto* zones = hero.GetComponent<SwitchModeInGame>()) modes = zones->modesPanel.get();
  MobileManager& phone = Phone(rt, level, manager, hero, *canvas, modes, parkedBike);
  // The phone's buttons and screens are put away while the hero drives.
  if (phone.MobileBtn) control.MobileStuff = Ref(&phone.MobileBtn->transform().parent()->gameObject());
  if (auto* handler = hero.GetComponent<Player_Handler>()) handler->mobileBtn = phone.MobileBtn;
  // From a car's panel to the stunt ramp: out of the car, then there.
  Button& ramp = MethodButton(rt, "GoToRampButton", &carPanel, RampRect(), "Stunt Ramp", phone,
                              "spawnOnRamp");
  ShowOnClick(ramp, ramp.gameObject(), false);
  ramp.gameObject().SetActive(false);
  control.Go_to_Ramp = Ref(&ramp.gameObject());

  BuildCityTankAndHelicopter(rt, level, manager, hero, phone);
}

}  // namespace scenes
