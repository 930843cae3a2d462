#pragma once
// The drop-off goal of the vehicle missions, carried by the mission car and the mission bike:
// staying in a zone tagged "Completed" wins the level three seconds later, freezes the vehicle
// and lets the hero out a second after the stop.
#include "platform/engine/engine.h"

class completed : public Behaviour {
 public:
  static void Bind(MethodTable<completed>& m);

  void OnTriggerStay(Collider& other) override;
  void outVehicle();
};
