/*
 * Carries the driving buttons into the pedal state shared through PlayerDriveInput and runs
 * boarding as a timed sequence. GetIn asks the scene's events for leave, swaps the on-screen
 * controls and marks the player as driving, then leaves the rest to delayed calls: Seated after
 * 1.2 seconds, and after 2 seconds either the handover of a car or the notice of a bike ride.
 * GetOutVehicle takes the player off the pedals again. Both share drivingTimer, which spaces the
 * changes out. The vehicle is asked of the events each time it is needed, so a scene without
 * events has none.
 */
#include "platform/kits/vehicles/game_control.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/weapons/weapon_launcher.h"

namespace {
// Pedals and steering come from buttons and scripts: keep them in range, NaN as let go.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The vehicle the hero boarded last, as the game keeps it.
GameObject* CurrentVehicle(const std::unique_ptr<BoardingEvents>& events) {
  return events ? events->BoardedVehicle() : nullptr;
}
}  // namespace

// GetIn hands CheckGetIn, Delay, adDelayBike and DisableMissionText to Invoke as strings, so those
// names must stay registered here with the same spelling.
void GameControl::Bind(MethodTable<GameControl>& m) {
  m.Add("VehicleAccelForward", &GameControl::VehicleAccelForward);
  m.Add("VehicleAccelBack", &GameControl::VehicleAccelBack);
  m.Add("VehicleSteer", &GameControl::VehicleSteer);
  m.Add("VehicleHandBrake", &GameControl::VehicleHandBrake);
  m.Add("VehicleShift", &GameControl::VehicleShift);
  m.Add("Jumping", &GameControl::Jumping);
  m.Add("TimeScaleControl", &GameControl::TimeScaleControl);
  m.Add("ReleaseAll", &GameControl::ReleaseAll);
  m.Add("GetInVehicle", &GameControl::GetInVehicle);
  m.Add("GetInBike", &GameControl::GetInBike);
  m.Add("GetOutVehicle", &GameControl::GetOutVehicle);
  m.Add("CameraSwitch", &GameControl::CameraSwitch);
  m.Add("DisableMissionText", &GameControl::DisableMissionText);
  m.Add("Delay", &GameControl::Delay);
  m.Add("adDelayBike", &GameControl::adDelayBike);
  m.Add("CheckGetIn", &GameControl::CheckGetIn);
  m.Field("missionText", &GameControl::missionText);
  m.Field("MobileStuff", &GameControl::MobileStuff);
  m.Field("FireBtn", &GameControl::FireBtn);
  m.Field("FireBtn2", &GameControl::FireBtn2);
  m.Field("Go_to_Ramp", &GameControl::Go_to_Ramp);
  m.Field("getInVehicle", &GameControl::getInVehicle);
  m.Field("getInBike", &GameControl::getInBike);
  m.Field("playerControls", &GameControl::playerControls);
  m.Field("controlMode", &GameControl::controlMode);
  m.Field("isBike", &GameControl::isBike);
  m.Field("drivingTimer", &GameControl::drivingTimer);
  m.Field("vehicleCamera", &GameControl::vehicleCamera);
}

void GameControl::Awake() { manager = Ref(this); }

void GameControl::Start() {
  if (!vehicleCamera) vehicleCamera = Ref(FindObjectOfType<VehicleCamera>());
}

void GameControl::Update() {
  // Unscaled time lets the wait run out even at time scale 0. Set to 3, it drops below 2 after a
  // little over one real second, and the next change is accepted.
  drivingTimer = std::max(0.0f, drivingTimer - Time::unscaledDeltaTime());
  // The camera follows the vehicle being driven.
  if (vehicleCamera && driving.get())
    if (GameObject* v = CurrentVehicle(events); v && vehicleCamera->target.get() != v) {
      // Done only when the vehicle differs: a Snap on every frame would switch off the camera's
      // easing.
      vehicleCamera->target = Ref(v);
      vehicleCamera->Snap();
    }
}

void GameControl::GetInVehicle() { GetIn(false); }
void GameControl::GetInBike() { GetIn(true); }

void GameControl::GetIn(bool bike) {
  if (events && !events->MayBoard()) {
    if (missionText) {
      missionText->SetActive(true);
      Invoke("DisableMissionText", 2.5f);
    }
    // Leaves before drivingTimer is set, so a refused hero can try again at once.
    return;
  }
  // One change a second: a double tap boards once.
  if (!(drivingTimer == 0 || drivingTimer < 2)) return;
  isBike = bike;
  if (events) events->Boarded();
  Show(MobileStuff, false);
  driving = true;
  drivingTimer = 3;
  Invoke("CheckGetIn", 1.2f);
  Show(playerControls, false);
  Invoke(bike ? "adDelayBike" : "Delay", 2.0f);
}

// Runs for cars, two seconds after boarding, and looks the vehicle up then. If the game names
// none, Go_to_Ramp may still be shown but nothing is handed over.
void GameControl::Delay() {
  if (!(events && events->OnRamp())) Show(Go_to_Ramp, true);
  GameObject* v = CurrentVehicle(events);
  if (!v) return;
  auto* car = v->GetComponent<VehicleControl>();
  // A traffic car taken over: its own driver lets go.
  if (auto* ai = v->GetComponent<TrafficVehicleController>()) {
    Debug::Log("OKKKKKKKKKK");
    ai->set_enabled(false);
  }
  // Two drivers must not move one car, so this comes on once the traffic controller is off.
  if (car) car->set_enabled(true);
}

void GameControl::adDelayBike() {
  if (events) events->BikeRide();
}

void GameControl::CheckGetIn() {
  if (events) events->Seated(CurrentVehicle(events));
}

void GameControl::GetOutVehicle() {
  if (!(drivingTimer == 0 || drivingTimer < 2)) return;
  if (events) events->LeftVehicle();
  Show(MobileStuff, true);
  driving = false;
  drivingTimer = 3;
  GameObject* v = CurrentVehicle(events);
  if (!v) return;
  // With activeControl off, the car reads its own `controls` instead of the player's pedals.
  if (auto* car = v->GetComponent<VehicleControl>()) car->activeControl = false;
  for (WeaponLauncher* w : v->GetComponentsInChildren<WeaponLauncher>(true)) w->AutoFire = false;
}

void GameControl::CameraSwitch() {
  if (vehicleCamera) vehicleCamera->SwitchView();
}

void GameControl::DisableMissionText() { Show(missionText, false); }

// If another GameControl has registered itself in Awake meanwhile, the old one must not let go of
// pedals that now belong to the new one.
void GameControl::OnDestroy() {
  // A new scene starts with the pedals up.
  if (manager.get().get() == this) ReleaseAll();
}

// accelFwd and its neighbours are references into PlayerDriveInput, so a write here reaches the
// car directly. Out of range input is cut, 1.4 to 1, while an infinite value counts as let go,
// like NaN.
void GameControl::VehicleAccelForward(float amount) { accelFwd = Clamp(amount, 0, 1); }
void GameControl::VehicleAccelBack(float amount) { accelBack = Clamp(amount, 0, 1); }
void GameControl::VehicleSteer(float amount) { steerAmount = Clamp(amount, -1, 1); }
void GameControl::VehicleHandBrake(bool on) { brake = on; }
void GameControl::VehicleShift(bool on) { shift = on; }
void GameControl::Jumping() { jump = true; }
void GameControl::TimeScaleControl(float scale) { Time::SetTimeScale(scale); }

void GameControl::ReleaseAll() { PlayerDriveInput::ReleasePedals(); }
