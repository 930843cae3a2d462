#pragma once
// The on-screen control panels: on foot, car and bike. They are swapped one second after the
// hero gets in or out, so the change reads after the seating has started.
#include "platform/engine/engine.h"

class GameUI : public Behaviour {
 public:
  static inline RunStatic<Ref<GameUI>> instance{"GameUI.instance"};

  // ---- Scene data ----
  Ref<GameObject> vehicleControl, BikeControls, playerControl;

  static void Bind(MethodTable<GameUI>& m);

  void Awake() override;

  void waitUIEnable();
  void waitUIDisable();
  void enableUIVehicles();
  void enableUIBike();
  void disableUIVehicles();
  void disableUIBike();

 private:
  void Panels(const Ref<GameObject>& vehiclePanel, bool on);
};
