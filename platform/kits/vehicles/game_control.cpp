#include "platform/kits/vehicles/game_control.h"

#include <algorithm>
#include <cmath>

namespace {
// Pedals and steering come from buttons and scripts: keep them in range, NaN as let go.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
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
}

void GameControl::Awake() { manager = Ref(this); }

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
