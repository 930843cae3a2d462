/*
 * Moves the hero between walking and riding in the tank or the helicopter, and sends the tank to
 * the ramp and back. Update reads the touch buttons and starts Toggle, which runs one enter or
 * exit step and holds actionCooldown for half a second. The steps share helpers that hide or show
 * the hero's side, move the traffic reference point and switch the rig's spawners, cameras and
 * guns. Entered and ifPlayerinHelicopter decide the direction of the next toggle, and
 * MobileManager, which may be absent, holds the ramp state and spawn points.
 */
#include "world/tank_enter_exit.h"

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/weapons/look_around.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "world/ai_contoller.h"
#include "world/create_ai.h"
#include "world/mobile_manager.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// An index past the end is ignored, so a scene may list fewer effects than the two used here.
void Show(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
  if (i < list.size()) Show(list[i], on);
}
// The vehicle guns fire by themselves while the rig is driven; its turrets look around.
void AutoFire(const Ref<GameObject>& root, bool on) {
  if (!root) return;
  for (WeaponLauncher* w : root->GetComponentsInChildren<WeaponLauncher>(true)) w->AutoFire = on;
}
void Turrets(const Ref<GameObject>& root, bool on) {
  if (!root) return;
  for (LookAround* l : root->GetComponentsInChildren<LookAround>(true)) l->set_enabled(on);
}
// The rig's own traffic spawner keeps the streets filled around it while it is driven (the
// hero's, on the hero, rests with him).
void Spawners(const Ref<GameObject>& root, bool on) {
  if (!root) return;
  for (CreateAI* c : root->GetComponentsInChildren<CreateAI>(true)) c->set_enabled(on);
}
void Cameras(const Ref<GameObject>& root, bool on) {
  if (!root) return;
  for (Camera* c : root->GetComponentsInChildren<Camera>(true)) c->set_enabled(on);
}
// The pacing helper's interstitial without the panel, on game time.
void Interstitial() {
  if (!Ads_Manager::instance || !AdsHelper::instance) return;
  AdsHelper::instance->RunWithPanelDelay(
      [] {
        if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
      },
      false);
}
void FirstUse(const char* key) {
  if (Prefs::GetInt(key) != 0) return;
  // The flag is stored before the ad is asked for, so the first ride is used up even when
  // Interstitial finds no ad service and returns.
  Prefs::SetInt(key, 1);
  Interstitial();
}
MobileManager* Phone() { return MobileManager::instance.get().get(); }
bool OnRamp() { return Phone() && Phone()->isOnRamp; }
// A button that does not exist counts as not pressed, and out is written in either case, so
// Update's locals need no starting value.
void Pressed(const char* button, bool& out) {
  out = TouchInput::ButtonExists(button) && TouchInput::GetButtonDown(button);
}
}  // namespace

void TankEnter_Exit::Bind(MethodTable<TankEnter_Exit>& m) {
  m.Add("TankEnter", &TankEnter_Exit::TankEnter);
  m.Add("TankExit", &TankEnter_Exit::TankExit);
  m.Add("HeliEnter", &TankEnter_Exit::HeliEnter);
  // The field HeliExit is the exit point and a class cannot give a method the same name, hence the
  // underscore; the registered name goes without it.
  m.Add("HeliExit", &TankEnter_Exit::HeliExit_);
  m.Add("EnterHelicopter", &TankEnter_Exit::EnterHelicopter);
  m.Add("adDelayTank", &TankEnter_Exit::adDelayTank);
  m.Add("adDelayHeli", &TankEnter_Exit::adDelayHeli);
  m.Add("gotoRamp", &TankEnter_Exit::gotoRamp);
  m.Add("goBacktoEnv", &TankEnter_Exit::goBacktoEnv);
  m.Add("watchVideoTankToMegaRamp", &TankEnter_Exit::watchVideoTankToMegaRamp);
  m.Field("Tank", &TankEnter_Exit::Tank);
  m.Field("TankCanvas", &TankEnter_Exit::TankCanvas);
  m.Field("ExitPoint", &TankEnter_Exit::ExitPoint);
  m.Field("HelicopterStuff", &TankEnter_Exit::HelicopterStuff);
  m.Field("HeliExit", &TankEnter_Exit::HeliExit);
  m.Field("heliRb", &TankEnter_Exit::heliRb);
  m.Field("Player", &TankEnter_Exit::Player);
  m.Field("playerCamera", &TankEnter_Exit::playerCamera);
  m.Field("CompleteUI", &TankEnter_Exit::CompleteUI);
  m.Field("TouchpadCF2", &TankEnter_Exit::TouchpadCF2);
  m.Field("GotoRampBtn", &TankEnter_Exit::GotoRampBtn);
  m.Field("GoBacktoEnvBtn", &TankEnter_Exit::GoBacktoEnvBtn);
  m.Field("paricles", &TankEnter_Exit::paricles);
  m.Field("actionCooldown", &TankEnter_Exit::actionCooldown);
  m.Field("ifPlayerInTank", &TankEnter_Exit::ifPlayerInTank);
  m.Field("ifPlayerinHelicopter", &TankEnter_Exit::ifPlayerinHelicopter);
}

void TankEnter_Exit::Start() { instance = Ref(this); }

void TankEnter_Exit::Update() {
  bool fire3, fire4, ramp, env, pause;
  Pressed("Fire3", fire3);
  Pressed("Fire4", fire4);
  Pressed("GoToRamp", ramp);
  Pressed("GoToEnv", env);
  Pressed("Pause", pause);
  // At most one action runs per frame, in this order. Fire3 and Fire4 in the same frame toggle
  // only the tank; during the cooldown both are passed over, but ramp, return and pause still
  // work.
  if (fire3 && !actionCooldown) {
    StartCoroutine(Toggle(Entered.get() ? &TankEnter_Exit::TankExit : &TankEnter_Exit::TankEnter));
  } else if (fire4 && !actionCooldown) {
    StartCoroutine(Toggle(ifPlayerinHelicopter ? &TankEnter_Exit::HeliExit_ : &TankEnter_Exit::HeliEnter));
  } else if (ramp) {
    watchVideoTankToMegaRamp();
  } else if (env) {
    goBacktoEnv();
  } else if (pause) {
    peer::Call(peer::FindController(links::CareerGamePlayManager), links::Career_pauseButton);
  }
}

Routine TankEnter_Exit::Toggle(void (TankEnter_Exit::*step)()) {
  actionCooldown = true;
  (this->*step)();
  // Game time: while paused the vehicle cannot be left or entered again.
  co_await WaitForSeconds{0.5f};
  actionCooldown = false;
}

void TankEnter_Exit::HeroShown(bool on) {
  Show(Player, on);
  Show(playerCamera, on);
  Show(CompleteUI, on);
  Show(TouchpadCF2, on);
}

void TankEnter_Exit::Follow(GameObject* rig) {
  AIContoller* traffic = AIContoller::manager.get().get();
  if (!traffic) return;
  if (!rig) {
    traffic->player = playerCamera;
    return;
  }
  // The traffic spawner inside the rig keeps the streets filled around it.
  GameObject* point = rig;
  // The search includes inactive objects because HeliEnter calls this before it shows
  // HelicopterStuff. Without a spawner the rig itself is the reference point.
  if (auto* spawner = rig->GetComponentInChildren<CreateAI>(true)) point = &spawner->gameObject();
  traffic->player = Ref(point);
}

void TankEnter_Exit::PlaceHero(const Ref<GameObject>& at) {
  if (!Player || !at) return;
  // Facing the way the exit looks (the scene points it along the vehicle), level, with the
  // view behind him.
  const float yaw = at->transform().rotation().eulerAngles().y;
  // Only the yaw is kept: an exit turned (10, 90, 5) stands the hero at (0, 90, 0), upright even
  // when the vehicle is tilted.
  Player->transform().SetPositionAndRotation(at->transform().position(), Quaternion::Euler(0, yaw, 0));
  if (auto* rb = Player->GetComponent<Rigidbody>()) rb->SetVelocity({});
  if (playerCamera)
    if (auto* orbit = playerCamera->GetComponent<PlayerOrbitCamera>()) orbit->Snap();
}

void TankEnter_Exit::TankEnter() {
  // TankExit does not cancel this delayed call, so a ride shorter than two seconds still counts as
  // the first one.
  Invoke("adDelayTank", 2.0f);
  Show(paricles, 0, false);
  Follow(Tank.get());
  Spawners(Tank, true);
  Show(TankCanvas, true);
  HeroShown(false);
  Cameras(Tank, true);
  AutoFire(Tank, true);
  Turrets(Tank, true);
  // Entered is static and is what Update tests; ifPlayerInTank holds the same value on the
  // component, so the two must change together here and in TankExit.
  Entered = true;
  Debug::Log("Tank Entered");
  ifPlayerInTank = true;
  const bool ramp = OnRamp();
  Show(GotoRampBtn, !ramp);
  Show(GoBacktoEnvBtn, ramp);
}

void TankEnter_Exit::TankExit() {
  Show(paricles, 0, true);
  Follow(nullptr);
  Spawners(Tank, false);
  Cameras(Tank, false);
  Turrets(Tank, false);
  AutoFire(Tank, false);
  Show(TankCanvas, false);
  HeroShown(true);
  PlaceHero(ExitPoint);
  Entered = false;
  Debug::Log("Tank Exited");
  ifPlayerInTank = false;
}

void TankEnter_Exit::HeliEnter() {
  Invoke("adDelayHeli", 2.0f);
  // A kinematic body ignores forces and gravity, so it is released before the ride. HeliExit_ does
  // not set it back.
  if (heliRb && heliRb->isKinematic) heliRb->isKinematic = false;
  Show(paricles, 1, false);
  Follow(HelicopterStuff.get());
  Spawners(HelicopterStuff, true);
  Show(HelicopterStuff, true);
  Cameras(HelicopterStuff, true);
  AutoFire(HelicopterStuff, true);
  HeroShown(false);
  ifPlayerinHelicopter = true;
}

void TankEnter_Exit::HeliExit_() {
  // The phone's helicopter goes with the ride.
  if (Phone()) Show(Phone()->Helicopter, false);
  Show(paricles, 1, true);
  Follow(nullptr);
  Spawners(HelicopterStuff, false);
  Cameras(HelicopterStuff, false);
  AutoFire(HelicopterStuff, false);
  // Unlike the tank, which stays in the world after the hero leaves it, the helicopter rig is
  // hidden with everything on it.
  Show(HelicopterStuff, false);
  HeroShown(true);
  PlaceHero(HeliExit);
  ifPlayerinHelicopter = false;
  Show(peer::ObjectField(peer::FindController(links::Player_Handler), links::Player_Handler_EnterHeliBtn), false);
}

void TankEnter_Exit::EnterHelicopter() {
  // Not a button press: the phone's call boards even while a toggle cools down.
  if (ifPlayerinHelicopter) return;
  StartCoroutine(Toggle(&TankEnter_Exit::HeliEnter));
}

void TankEnter_Exit::adDelayTank() { FirstUse(keys::FirstTimeinTank); }
void TankEnter_Exit::adDelayHeli() { FirstUse(keys::FirstTimeinHeli); }

void TankEnter_Exit::gotoRamp() {
  MobileManager* phone = Phone();
  if (phone) {
    // TankEnter reads isOnRamp to choose its buttons. The ramp is shown before the tank is moved,
    // so it is already there when the tank arrives.
    phone->isOnRamp = true;
    Show(phone->MegaRamp, true);
  }
  // With no phone, spawn stays empty: the tank keeps its place and only the two buttons change.
  if (Ref<GameObject> spawn = phone ? phone->PlayerMegaRampSpawnPosition : Ref<GameObject>(); spawn && Tank) {
    Tank->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
    if (auto* rb = Tank->GetComponent<Rigidbody>()) rb->SetVelocity({});
  }
  Show(GotoRampBtn, false);
  Show(GoBacktoEnvBtn, true);
}

void TankEnter_Exit::goBacktoEnv() {
  MobileManager* phone = Phone();
  if (phone) {
    phone->isOnRamp = false;
    Show(phone->MegaRamp, false);
  }
  if (Ref<GameObject> spawn = phone ? phone->PlayerEnvSpawnPosition : Ref<GameObject>(); spawn && Tank) {
    // Only the position is set, so the tank keeps the rotation it had on the ramp; gotoRamp also
    // takes over the spawn point's rotation.
    Tank->transform().SetPosition(spawn->transform().position());
    if (auto* rb = Tank->GetComponent<Rigidbody>()) rb->SetVelocity({});
  }
  Show(GotoRampBtn, true);
  Show(GoBacktoEnvBtn, false);
}

void TankEnter_Exit::watchVideoTankToMegaRamp() {
  const auto net = Application::internetReachability();
  // The trip neither waits for the ad nor depends on it: without a network the ad is skipped and
  // gotoRamp still runs.
  if (net != NetworkReachability::NotReachable) Interstitial();
  gotoRamp();
  if (Phone()) Show(Phone()->dialogaward, true);
}
