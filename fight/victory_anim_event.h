#pragma once
// The victory animation's own event: brings the panel controller's victory animation out.
#include "platform/engine/engine.h"

class VictoryAnimEvent : public Behaviour {
 public:
  static void Bind(MethodTable<VictoryAnimEvent>& m) {
    m.Add("VictoryEvent", &VictoryAnimEvent::VictoryEvent);
  }
  void VictoryEvent();
};
