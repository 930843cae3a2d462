#include "platform/kits/sound/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/kits/sound/sound_voice.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

void VehicleSound::Bind(MethodTable<VehicleSound>& m) {
  m.Add("Horn", &VehicleSound::Horn);
  m.Field("engineClip", &VehicleSound::engineClip);
  m.Field("tyresClip", &VehicleSound::tyresClip);
  m.Field("hornClip", &VehicleSound::hornClip);
  m.Field("sirenClip", &VehicleSound::sirenClip);
  m.Field("idlePitch", &VehicleSound::idlePitch, {Unit::Factor, 0.1, 4});
  m.Field("revPitch", &VehicleSound::revPitch, {Unit::Factor, 0, 4});
  m.Field("idleVolume", &VehicleSound::idleVolume, {Unit::Ratio, 0, 1});
  m.Field("throttleVolume", &VehicleSound::throttleVolume, {Unit::Ratio, 0, 1});
  m.Field("minDistance", &VehicleSound::minDistance, {Unit::Metres, 0, 1000});
  m.Field("maxDistance", &VehicleSound::maxDistance, {Unit::Metres, 0, 5000});
  m.Field("hornAfter", &VehicleSound::hornAfter, {Unit::Seconds, 0, 60});
  m.Field("revs", &VehicleSound::revs);
  m.Field("slide", &VehicleSound::slide);
  m.Field("engineOn", &VehicleSound::engineOn);
  m.Field("horns", &VehicleSound::horns);
}

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void VehicleSound::Awake() {
  engine_ = &sound_kit::MakeVoice(gameObject(), engineClip, minDistance, maxDistance);
  tyres_ = &sound_kit::MakeVoice(gameObject(), tyresClip, minDistance, maxDistance);
  fx_ = &sound_kit::MakeVoice(gameObject(), "", minDistance, maxDistance * 1.5f);
}

void VehicleSound::OnDisable() {
  engineOn = false;
  if (engine_) engine_->Stop();
  if (tyres_) tyres_->Stop();
  if (siren_) siren_->Stop();
}

void VehicleSound::Horn() {
  ++horns;
  if (fx_ && fx_->isActiveAndEnabled()) fx_->PlayOneShot(hornClip, 0.8f);
}

// The player's car or bike: revs from the engine, loudness from the throttle, squeal from the
// sideways slip of the body and from braking hard at speed.
void VehicleSound::ReadCar(VehicleControl& car, float& load) {
  engineOn = car.activeControl && !car.frozen();
  load = std::abs(car.accel);
  // The gearbox reads its revs from the wheels; pulling away the clutch slips and the engine
  // revs ahead of them, so a launch sounds like one.
  const float wheelRevs = (car.motorRPM - car.idleRpm) / std::max(1.0f, car.maxRpm - car.idleRpm);
  const float target = Clamp01(std::max(wheelRevs, load * 0.35f));
  const float glide = 4.0f * Time::deltaTime();  // the revs never jump: a fifth of a second
  revs = std::clamp(target, revs - glide, revs + glide);
  slide = 0;
  if (Rigidbody* rb = car.body(); rb && car.groundedWheels > 0) {
    const Vector3 v = rb->velocity();
    const float sideways = std::abs(Vector3::Dot(v, transform().right()));
    const float along = std::abs(car.forwardSpeed());
    // A real slide, or a hard stop at speed: the gentle braking of every corner is quiet.
    const float hardBrake = car.brakeInput > 0.6f ? car.brakeInput : 0.0f;
    slide = std::max(Clamp01((sideways - 2.5f) / 4.0f), Clamp01(hardBrake * (along - 6.0f) / 10.0f));
    if (car.brake) slide = std::max(slide, Clamp01((along - 3.0f) / 8.0f));
  }
}

// A traffic car has no gearbox: its revs climb with speed through three imagined gears.
void VehicleSound::ReadTraffic(TrafficVehicleController& car, float& load) {
  TrafficVehicleAI* ai = ai_.get();
  engineOn = !ai || ai->vehicleStatus != VehicleStatus::EmptyOff;
  const float share = Clamp01(std::abs(car.speed) / std::max(1.0f, car.maxSpeed));
  revs = Clamp01(0.15f + std::fmod(share * 3.0f, 1.0f) * 0.6f + share * 0.25f);
  load = Clamp01(car.controls.throttle);
  // Only an emergency stop squeals: a traffic car brakes gently at every junction.
  slide = car.controls.brake > 0.7f ? Clamp01((std::abs(car.speed) - 8.0f) / 8.0f) * 0.6f : 0.0f;
  if (!ai) return;
  // Held up behind something stopped: one horn per hold, after a moment.
  if (ai->blocked && ai->blockedSeconds >= hornAfter) {
    if (!hornedThisHold_) Horn();
    hornedThisHold_ = true;
  } else if (!ai->blocked) {
    hornedThisHold_ = false;
  }
}

void VehicleSound::ReadTank(TankController& tank, float& load) {
  engineOn = tank.isActiveAndEnabled() && tank.controlsLive();
  revs = Clamp01(std::abs(tank.speed) / std::max(1.0f, tank.MaxSpeed));
  load = std::max(std::abs(tank.throttle), std::abs(tank.steer));
  slide = 0;
}

void VehicleSound::ReadHelicopter(HelicopterController& heli, float& load) {
  Rigidbody* rb = heli.body ? heli.body.get() : GetComponent<Rigidbody>();
  const float weight = rb ? rb->mass * std::abs(Physics::gravity().y) : 1.0f;
  // The rotor spins while it lifts: its beat quickens with the lift asked of it.
  const float lift = weight > 0 ? heli.EngineForce / weight : 0.0f;
  engineOn = lift > 0.05f || (heli.isActiveAndEnabled() && heli.controlsLive() && !heli.IsOnGround);
  revs = Clamp01(lift * 0.8f);
  load = Clamp01(std::abs(heli.tilt) + std::abs(heli.climb));
  slide = 0;
}

void VehicleSound::Start() {
  car_ = Ref(GetComponent<VehicleControl>());
  heli_ = Ref(GetComponent<HelicopterController>());
  tank_ = Ref(GetComponent<TankController>());
  traffic_ = Ref(GetComponent<TrafficVehicleController>());
  ai_ = Ref(GetComponent<TrafficVehicleAI>());
}

void VehicleSound::LateUpdate() {
  if (!engine_) return;
  float load = 0;
  if (car_) {
    ReadCar(*car_, load);
  } else if (heli_) {
    ReadHelicopter(*heli_, load);
  } else if (tank_) {
    ReadTank(*tank_, load);
  } else if (traffic_) {
    ReadTraffic(*traffic_, load);
  } else {
    engineOn = false;
  }
  sound_kit::Drive(*engine_, engineOn, idleVolume + throttleVolume * load,
                   idlePitch + revPitch * revs);
  // A squeal starts past a clear slide and lasts while any is left, so it does not stutter.
  const bool squeal = engineOn && (slide > 0.12f || (tyres_->isPlaying() && slide > 0.02f));
  sound_kit::Drive(*tyres_, squeal, slide * 0.8f, 0.9f + 0.2f * slide);
  if (!sirenClip.empty() && engineOn && !siren_)
    siren_ = &sound_kit::MakeVoice(gameObject(), sirenClip, minDistance * 2, maxDistance * 2);
  if (siren_) sound_kit::Drive(*siren_, engineOn, 0.55f, 1);
}
