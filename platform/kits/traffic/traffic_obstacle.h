#pragma once
// Something traffic cars stop for: the hero, a pedestrian, a fallen box. It takes part in
// the traffic system's look ahead while enabled.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class TrafficObstacle : public Behaviour {
 public:
  // Scene data.
  float radius = 0.5f;
  bool person = true;
  bool scary = false;  // people step out of its way (the hero)

  static void Bind(MethodTable<TrafficObstacle>& m);
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class TrafficService;
  int slot_ = -1;
};
