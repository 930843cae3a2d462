#pragma once
// On a vehicle the hero can drive: its traffic driver shows the traffic what it is, Player
// while the hero drives it (so it picks up the street's money) and EmptyOff while it stands,
// and the traffic's cars treat it as a car either way, slowing behind it and backing out
// when it blocks them.
#include "platform/engine/engine.h"

class TrafficVehicleAI;
class VehicleControl;

class PlayerTrafficCar : public Behaviour {
 public:
  // Scene data.
  Ref<TrafficVehicleAI> driver;
  Ref<VehicleControl> control;

  static void Bind(MethodTable<PlayerTrafficCar>& m);
  void Update() override;
};
