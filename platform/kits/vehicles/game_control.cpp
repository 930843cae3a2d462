#include "platform/kits/vehicles/game_control.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"

namespace {
// Pedals and steering come from buttons and scripts: keep them in range, NaN as let go.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// ---- Peers by their published names ----
bool Enabled(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  return !b || b->enabled();
}
Component* Find(const std::string& type) {
  for (GameObject* o : CurrentRuntime().AllObjects()) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c && !c->destroyed() && c->type().name == type && Enabled(c.get())) return c.get();
  }
  return nullptr;
}
Component* On(GameObject* o, const std::string& type) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (c && !c->destroyed() && c->type().name == type) return c.get();
  return nullptr;
}
std::vector<Component*> Under(GameObject* root, const std::string& type) {
  std::vector<Component*> out;
  if (!root) return out;
  for (Component* c : root->GetComponentsInChildren<Component>(true))
    if (c->type().name == type) out.push_back(c);
  return out;
}
Ref<GameObject> ObjectField(Component* owner, const std::string& field) {
  if (!owner) return {};
  const FieldInfo* f = owner->type().FindField(field);
  if (!f) return {};
  FieldValue v = f->get(*owner);
  if (auto* g = dynamic_cast<GameObject*>(v.object)) return Ref<GameObject>(g);
  if (auto* c = dynamic_cast<Component*>(v.object)) return Ref<GameObject>(&c->gameObject());
  return {};
}
bool BoolField(Component* owner, const std::string& field) {
  if (!owner) return false;
  const FieldInfo* f = owner->type().FindField(field);
  return f && f->get(*owner).b;
}
void SetField(Component* owner, const std::string& field, const std::string& text) {
  if (!owner) return;
  if (const FieldInfo* f = owner->type().FindField(field)) f->set(*owner, text);
}
void Call(Component* owner, const std::string& method, const MethodArg& arg = {}) {
  if (!owner) return;
  if (const MethodInfo* m = owner->type().FindMethod(method)) m->call(*owner, arg);
}
template <class T>
RunStatic<T>* Static(const std::string& name) {
  return dynamic_cast<RunStatic<T>*>(RunStaticBase::Find(name));
}
// The vehicle the hero boarded last (kept by the vehicle-entry component).
GameObject* CurrentVehicle() {
  auto* v = Static<Ref<GameObject>>("VehicleEntry.currentVehicle");
  return v ? v->get().get() : nullptr;
}
// A scene singleton published as `Type.instance`: the first enabled one of that type.
Component* Instance(const std::string& type) { return Find(type); }

void HideMarkerOn(const Ref<GameObject>& target) {
  if (!target) return;
  for (Component* m : Under(target.get(), "HudMarker")) SetField(m, "showMarker", "false");
}
void ShowInterstitial() {
  // The pacing helper's break: its panel on game time, then the interstitial.
  if (!Find("Ads_Manager")) return;
  Call(Find("AdsHelper"), "ShowInterstitialWithPanel");
}
bool OnRamp() { return BoolField(Instance("MobileManager"), "isOnRamp"); }
}  // namespace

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
  m.Field("levelindex", &GameControl::levelindex);
  m.Field("vehicleCamera", &GameControl::vehicleCamera);
}

void GameControl::Awake() { manager = Ref(this); }

void GameControl::Start() {
  levelindex = Prefs::GetInt("CareerLevel");
  // The traffic manager's driving camera, else the scene's own.
  Ref<GameObject> cam = ObjectField(Find("AIContoller"), "vehicleCamera");
  if (cam) vehicleCamera = Ref(cam->GetComponent<VehicleCamera>());
  if (!vehicleCamera) vehicleCamera = Ref(FindObjectOfType<VehicleCamera>());
}

void GameControl::Update() {
  drivingTimer = std::max(0.0f, drivingTimer - Time::unscaledDeltaTime());
  // The camera follows the vehicle being driven.
  if (vehicleCamera && driving.get())
    if (GameObject* v = CurrentVehicle(); v && vehicleCamera->target.get() != v) {
      vehicleCamera->target = Ref(v);
      vehicleCamera->Snap();
    }
}

void GameControl::GetInVehicle() { GetIn(false); }
void GameControl::GetInBike() { GetIn(true); }

void GameControl::GetIn(bool bike) {
  if (auto* carrying = Static<bool>("Player_Handler.pickedObject"); carrying && carrying->get()) {
    if (missionText) {
      missionText->SetActive(true);
      Invoke("DisableMissionText", 2.5f);
    }
    return;
  }
  // One change a second: a double tap boards once.
  if (!(drivingTimer == 0 || drivingTimer < 2)) return;
  isBike = bike;
  // The radio comes on with the engine: a song of the phone's at random.
  Call(Instance("MobileManager"), "PlayRadio");
  Show(MobileStuff, false);
  driving = true;
  drivingTimer = 3;
  Invoke("CheckGetIn", 1.2f);
  Show(playerControls, false);
  Invoke(bike ? "adDelayBike" : "Delay", 2.0f);
}

void GameControl::Delay() {
  if (!OnRamp()) Show(Go_to_Ramp, true);
  GameObject* v = CurrentVehicle();
  if (!v) return;
  auto* car = v->GetComponent<VehicleControl>();
  if (Component* ai = On(v, "TrafficVehicleController")) {
    Debug::Log("OKKKKKKKKKK");
    if (auto* b = dynamic_cast<Behaviour*>(ai)) b->set_enabled(false);
  }
  if (car) car->set_enabled(true);
}

void GameControl::adDelayBike() {
  if (Prefs::GetInt("FirstTimeinBike") != 0) return;
  Prefs::SetInt("FirstTimeinBike", 1);
  ShowInterstitial();
}

void GameControl::CheckGetIn() {
  GameObject* v = CurrentVehicle();
  const bool mission = v && On(v, "completed");
  Component* gameUi = Find("GameUI");
  auto panelOff = [&](const char* panel) { Show(ObjectField(gameUi, panel), false); };
  auto nextStage = [&](Component* controller, const Ref<GameObject>& target, Component* cut) {
    HideMarkerOn(target);
    if (cut && cut->transform().childCount() > 0) cut->transform().GetChild(0)->gameObject().SetActive(true);
    Show(ObjectField(controller, "getOutButton"), false);
    Call(Find("Statement"), "newMissionStatement");
  };
  if (Prefs::GetInt("CareerMode") == 1) {
    Component* career = Find("CareerGamePlayManager");
    Component* cut = Find("CareerGamePlayCutScene1");
    if (levelindex == 5) {
      if (v) Debug::Log("Gari mili k nai");
      if (mission) {
        if (auto* t = Static<bool>("commercialAdDelay.disableTimer")) *t = true;
        Debug::Log("Script mili k nai");
        nextStage(career, ObjectField(cut, "target"), cut);
        panelOff("playerControl");
        return;
      }
    } else if (levelindex == 2) {
      if (v) {
        Debug::Log("Level 3 ki Gari mili k nai");
        if (mission) {
          Debug::Log("Level 3 ki Script mili k nai");
          nextStage(career, ObjectField(cut, "target"), cut);
          panelOff("playerControl");
          panelOff("vehicleControl");
          return;
        }
        Debug::Log("idhar q aay ho ?");
      } else {
        Debug::Log("Yahan ana mana hy");
      }
    }
  } else if (auto* level = Static<int>("Global_Script.CurrLevelPlay");
             mission && level && (level->get() == 2 || level->get() == 5)) {
    // The met giver's level (CurrLevelIndex is the stored Tank1, not a level); only the
    // mission's own vehicle starts its stage, any other car drives as usual.
    Component* cut = Find("CutScene1");
    nextStage(Find("Game_Controller"), ObjectField(cut, "target"), nullptr);
    panelOff("playerControl");
    return;
  }
  // Any other car: the driving controls come up a second later.
  panelOff("playerControl");
  Call(gameUi, "waitUIEnable");
}

void GameControl::GetOutVehicle() {
  if (!(drivingTimer == 0 || drivingTimer < 2)) return;
  Call(Find("GameUI"), "waitUIDisable");
  Show(MobileStuff, true);
  driving = false;
  drivingTimer = 3;
  GameObject* v = CurrentVehicle();
  if (!v) return;
  if (auto* car = v->GetComponent<VehicleControl>()) car->activeControl = false;
  for (Component* w : Under(v, "WeaponLauncher")) SetField(w, "AutoFire", "false");
}

void GameControl::CameraSwitch() {
  if (vehicleCamera) vehicleCamera->SwitchView();
}

void GameControl::DisableMissionText() { Show(missionText, false); }

void GameControl::OnDestroy() {
  // A new scene starts with the pedals up.
  if (manager.get().get() == this) ReleaseAll();
}

void GameControl::VehicleAccelForward(float amount) { accelFwd = Clamp(amount, 0, 1); }
void GameControl::VehicleAccelBack(float amount) { accelBack = Clamp(amount, 0, 1); }
void GameControl::VehicleSteer(float amount) { steerAmount = Clamp(amount, -1, 1); }
void GameControl::VehicleHandBrake(bool on) { brake = on; }
void GameControl::VehicleShift(bool on) { shift = on; }
void GameControl::Jumping() { jump = true; }
void GameControl::TimeScaleControl(float scale) { Time::SetTimeScale(scale); }

void GameControl::ReleaseAll() {
  accelFwd = 0.0f;
  accelBack = 0.0f;
  steerAmount = 0.0f;
  shift = false;
  brake = false;
}
