#pragma once
// The crash-and-goal judge on the driven car: a hit on anything tagged "damage" fails the
// level after the hit object has blinked eight times; parking in the spot tagged "success"
// wins it; a "planehit" zone (off the lot, into the water) fails it at once. The first of a
// hit or a park decides.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

class failsuccess : public Behaviour {
 public:
  // ---- Scene data ----
  std::vector<MaterialPtr> damagecolor;  // shown on the object hit
  Ref<GameObject> failsound;             // its audio source sounds while the object blinks
  Ref<GameObject> player;
  Ref<GameObject> rotateCamera;
  // The car must be this slow (m/s), and wholly inside the spot, to count as parked.
  float parkedSpeed = 1.0f;

  // ---- Working state ----
  std::vector<MaterialPtr> temp;  // the hit object's own materials
  Ref<GameObject> hitobject;
  bool checker = false;
  bool parked = false;  // decided by parking in the spot
  int i = 1;

  static void Bind(MethodTable<failsuccess>& m);

  void OnCollisionEnter(Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

  void Blink1();
  void Blink2();
  void failer();

  // Whether the car's footprint lies inside the zone's box (the spot's markings).
  bool InsideSpot(const Collider& spot) const;

 private:
  void Paint(const std::vector<MaterialPtr>& materials);
  void Success(Collider& spot);
  void Freeze();
  std::vector<std::vector<MaterialPtr>> saved_;  // every renderer of the hit object
};
