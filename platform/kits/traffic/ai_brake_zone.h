#pragma once
// A speed limit for traffic cars: while a car's centre is inside the zone's box (its
// BoxCollider, or `size` around the object when it has none) the car's desired speed is at
// most `targetSpeed` km/h.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/render/render.h"

class AIBrakeZone : public Behaviour {
 public:
  // Scene data.
  float targetSpeed = 50;  // km/h
  Vector3 size{8, 4, 8};

  static void Bind(MethodTable<AIBrakeZone>& m);
  void OnEnable() override;
  void OnDisable() override;
  bool Contains(Vector3 world) const;

 private:
  friend class TrafficService;
  int slot_ = -1;
};
