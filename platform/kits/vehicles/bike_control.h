#pragma once
// A motorbike: the car's engine, gearbox, brakes and tyres on two wheels (front steers, rear
// drives), held upright by a rider's balance that leans into turns with speed.
#include "platform/kits/vehicles/vehicle_control.h"

class BikeControl : public VehicleControl {
 public:
  // ---- Scene data ----
  float maxLean = 28;        // degrees at full steering and speed
  float balanceStrength = 14;  // how hard the rider pulls the bike to the wanted lean
  float balanceDamping = 3;

  // ---- Working state ----
  float lean = 0;  // degrees, positive to the right

  static void Bind(MethodTable<BikeControl>& m);
  BikeControl();

 protected:
  void Stabilize(Rigidbody& rb, float dt) override;
};
