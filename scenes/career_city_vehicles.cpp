// The career city's vehicles: the boarding rules, the driving panels for the car and the bike,
// the hero's vehicle entry, and the mission car and bike made drivable with their handles and
// their drop-off goal.
#include "career/career_game_play_manager.h"
#include "platform/input/input.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_pedals.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "world/completed.h"
#include "world/game_ui.h"
#include "world/switch_mode_in_game.h"
#include "world/vehicle_entry.h"

namespace scenes {
namespace {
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
  Pedal(rt, panel, name + "SteerLeft", "SteerLeft", UiRect(0.03f, 0.05f, 0.1f, 0.18f), "<");
  Pedal(rt, panel, name + "SteerRight", "SteerRight", UiRect(0.15f, 0.05f, 0.1f, 0.18f), ">");
  Pedal(rt, panel, name + "HandBrake", "HandBrake", UiRect(0.62f, 0.05f, 0.1f, 0.12f), "P");
  Pedal(rt, panel, name + "Reverse", "Reverse", UiRect(0.74f, 0.05f, 0.1f, 0.18f), "Brake");
  Pedal(rt, panel, name + "Accelerate", "Accelerate", UiRect(0.86f, 0.05f, 0.1f, 0.22f), "Gas");
  MethodButton(rt, name + "CameraSwitch", &panel, UiRect(0.86f, 0.9f, 0.1f, 0.08f), "View", control, "CameraSwitch");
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

void Drivable(Runtime& rt, const Ref<GameObject>& vehicle, bool bike) {
  if (!vehicle) return;
  GameObject& v = *vehicle;
  if (bike) {
    vehicle_setup::MakeBike(v, {.mass = 220, .size = {0.7f, 1.0f, 2.0f}, .wheelBase = 1.4f, .track = 0, .power = 90});
    Handle(rt, v, {-0.7f, 0.8f, 0});
  } else {
    vehicle_setup::MakeCar(v, {});
    Handle(rt, v, {-1.2f, 0.8f, 0.3f});
  }
  v.AddComponent<completed>();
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
    GameObject& offer = Panel(rt, i == 0 ? "AgreePanelFight" : "AgreePanelParking", &canvas, UiRect(0.3f, 0.35f, 0.4f, 0.3f), false);
    Label(rt, offer.name + "Text", &offer, UiRect(0.05f, 0.5f, 0.9f, 0.4f), offers[i], 22);
    MethodButton(rt, offer.name + "Yes", &offer, UiRect(0.1f, 0.1f, 0.35f, 0.3f), "Yes", zones, i == 0 ? "onClickYes" : "onClickYesP");
    MethodButton(rt, offer.name + "No", &offer, UiRect(0.55f, 0.1f, 0.35f, 0.3f), "No", zones, "onClickNo");
    (i == 0 ? zones.agreePanel_1 : zones.agreePanel_2) = Ref(&offer);
  }
  GameObject& modes = Panel(rt, "ZoneModesPanel", &canvas, UiRect(0.25f, 0.3f, 0.5f, 0.4f), false);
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

void BuildCityVehicles(Runtime& rt, CareerGamePlayManager& manager, GameObject& hero) {
  GameObject& controlObject = rt.CreateObject("GameControl");
  auto& control = controlObject.AddComponent<GameControl>();
  GameObject* canvas = manager.gameCanvas.get();
  if (!canvas) return;
  GameObject& carPanel = DrivingPanel(rt, *canvas, "VehicleControls", control);
  GameObject& bikePanel = DrivingPanel(rt, *canvas, "BikeControls", control);
  Button& out = MethodButton(rt, "GetOutButton", &carPanel, UiRect(0.03f, 0.9f, 0.12f, 0.08f), "Get out", control, "GetOutVehicle");
  MethodButton(rt, "GetOutBikeButton", &bikePanel, UiRect(0.03f, 0.9f, 0.12f, 0.08f), "Get out", control, "GetOutVehicle");
  manager.getOutButton = Ref(&out.gameObject());
  Button& car = MethodButton(rt, "GetInVehicle", canvas, UiRect(0.42f, 0.32f, 0.16f, 0.1f), "Drive", control, "GetInVehicle");
  Button& bike = MethodButton(rt, "GetInBike", canvas, UiRect(0.42f, 0.32f, 0.16f, 0.1f), "Ride", control, "GetInBike");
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
  BuildModeZones(rt, manager, hero, *canvas);
  Drivable(rt, manager.missionVehicle, false);
  Drivable(rt, manager.missionVehicle1, true);
}

}  // namespace scenes
