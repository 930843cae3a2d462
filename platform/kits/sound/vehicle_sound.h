#pragma once
// What a vehicle sounds like, read from the controller it carries: a car's or a bike's engine
// whose pitch follows the revs and whose loudness follows the throttle, the tyres squealing in
// a slide or under hard braking, and the horn; a traffic car's engine from its speed and its
// horn when it is held up (a police car's siren on top); the tank's tracks and the helicopter's rotor from their own state.
// Every sound comes from the vehicle's position and holds with the game.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;
class HelicopterController;
class Rigidbody;
class TankController;
class TrafficVehicleAI;
class TrafficVehicleController;
class VehicleControl;

class VehicleSound : public Behaviour {
 public:
  // Scene data.
  std::string engineClip = "Engine";
  std::string tyresClip = "Tyres";
  std::string hornClip = "Horn";
  std::string sirenClip;    // a police car's or a fire engine's, sounding while it drives; empty: none
  float idlePitch = 0.7f;   // the engine's pitch at idle revs
  float revPitch = 1.6f;    // added at the top of the revs
  float idleVolume = 0.35f;
  float throttleVolume = 0.45f;  // added at full throttle
  float minDistance = 6, maxDistance = 90;
  float hornAfter = 1.5f;   // seconds held up before a traffic car sounds its horn

  // Working state (read-outs).
  float revs = 0;      // 0 idle .. 1 the top of the revs
  float slide = 0;     // 0 .. 1, how hard the tyres squeal
  bool engineOn = false;
  int horns = 0;

  static void Bind(MethodTable<VehicleSound>& m);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void Horn();

 private:
  void ReadCar(VehicleControl& car, float& load);
  void ReadTraffic(TrafficVehicleController& car, float& load);
  void ReadTank(TankController& tank, float& load);
  void ReadHelicopter(HelicopterController& heli, float& load);

  Ref<VehicleControl> car_;
  Ref<HelicopterController> heli_;
  Ref<TankController> tank_;
  Ref<TrafficVehicleController> traffic_;
  Ref<TrafficVehicleAI> ai_;
  AudioSource* engine_ = nullptr;
  AudioSource* tyres_ = nullptr;
  AudioSource* fx_ = nullptr;
  AudioSource* siren_ = nullptr;  // made the first time the siren sounds
  bool hornedThisHold_ = false;
};
