#pragma once
// The hero into and out of the tank and the helicopter: cameras, control panels, the traffic
// manager's reference point and the vehicle guns follow him in and back out; the first ride
// of each shows one interstitial. The tank also travels to the stunt ramp and back.
#include <vector>

#include "platform/engine/engine.h"

class Rigidbody;

class TankEnter_Exit : public Behaviour {
 public:
  static inline RunStatic<Ref<TankEnter_Exit>> instance{"TankEnter_Exit.instance"};
  static inline RunStatic<bool> Entered{"TankEnter_Exit.Entered", false};  // the hero is in the tank

  // ---- Scene data ----
  Ref<GameObject> Tank, TankCanvas, ExitPoint, HelicopterStuff, HeliExit;
  Ref<Rigidbody> heliRb;
  Ref<GameObject> Player, playerCamera, CompleteUI, TouchpadCF2, GotoRampBtn, GoBacktoEnvBtn;
  std::vector<Ref<GameObject>> paricles;  // 0: the tank's marker effect, 1: the helicopter's

  // ---- Working state ----
  bool actionCooldown = false;
  bool ifPlayerInTank = false;
  bool ifPlayerinHelicopter = false;

  static void Bind(MethodTable<TankEnter_Exit>& m);

  void Start() override;
  void Update() override;

  void TankEnter();
  void TankExit();
  void HeliEnter();
  void HeliExit_();
  // The phone's helicopter: the hero boards it at once.
  void EnterHelicopter();
  void adDelayTank();
  void adDelayHeli();
  void gotoRamp();
  void goBacktoEnv();
  void watchVideoTankToMegaRamp();

 private:
  Routine Toggle(void (TankEnter_Exit::*step)());
  void HeroShown(bool on);
  void Follow(GameObject* rig);
  void PlaceHero(const Ref<GameObject>& at);
};
