/*
 * Swaps the on-screen controls between walking and driving. The two wait methods read from
 * GameControl whether the vehicle is a bike and queue the matching enable or disable method by
 * name, and those four methods all end in Panels. Panels shows the vehicle's set and hides the
 * walking set, or the reverse, so the two never show together.
 */
#include "world/game_ui.h"

#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "shell/mode_links.h"
#include "shell/reward_routines.h"
#include "world/vehicle_entry.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
GameControl* Control() { return GameControl::manager.get().get(); }
}  // namespace

void GameUI::Bind(MethodTable<GameUI>& m) {
  // Invoke is given these names as text, so renaming one here means changing the string in the
  // wait methods too.
  m.Add("waitUIEnable", &GameUI::waitUIEnable);
  m.Add("waitUIDisable", &GameUI::waitUIDisable);
  m.Add("enableUIVehicles", &GameUI::enableUIVehicles);
  m.Add("enableUIBike", &GameUI::enableUIBike);
  m.Add("disableUIVehicles", &GameUI::disableUIVehicles);
  m.Add("disableUIBike", &GameUI::disableUIBike);
  m.Field("vehicleControl", &GameUI::vehicleControl);
  m.Field("BikeControls", &GameUI::BikeControls);
  m.Field("playerControl", &GameUI::playerControl);
}

void GameUI::Awake() {
  instance = Ref(this);
  // The city starts on foot.
  disableUIVehicles();
  disableUIBike();
}

void GameUI::waitUIEnable() {
  // Decided now, not when the delayed call runs; without a GameControl the car panel is chosen.
  const bool bike = Control() && Control()->isBike;
  Invoke(bike ? "enableUIBike" : "enableUIVehicles", 1.0f);
}

void GameUI::waitUIDisable() {
  if (Control() && Control()->isBike) {
    Invoke("disableUIBike", 1.0f);
    return;
  }
  Invoke("disableUIVehicles", 1.0f);
  // The car's own controller carries its wheels: switched off, the body would drop onto its
  // chassis and slide away. It stays on, parked: no pedals of the player's, brakes held.
  if (GameObject* v = VehicleEntry::currentVehicle.get().get())
    if (auto* car = v->GetComponent<VehicleControl>()) {
      car->activeControl = false;
      car->controls = {.brake = 1, .handBrake = true};
    }
}

void GameUI::Panels(const Ref<GameObject>& vehiclePanel, bool on) {
  if (GameControl* gc = Control()) {
    Show(gc->FireBtn, on);
    Show(gc->FireBtn2, on);
  }
  Show(vehiclePanel, on);
  Show(playerControl, !on);
  // The career canvas is only ever switched on here; leaving a vehicle does not hide it.
  if (on) Show(peer::ObjectField(peer::FindController(links::CareerGamePlayManager), links::Career_gameCanvas), true);
}

void GameUI::enableUIVehicles() { Panels(vehicleControl, true); }
void GameUI::enableUIBike() { Panels(BikeControls, true); }
void GameUI::disableUIVehicles() { Panels(vehicleControl, false); }
void GameUI::disableUIBike() { Panels(BikeControls, false); }
