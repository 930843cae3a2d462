#pragma once
// A car's brake lights glow while its controller brakes.
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class TrafficVehicleController;

class BrakeLightEmission : public Behaviour {
 public:
  // Scene data.
  Ref<Renderer> brakeLightRenderer;
  MaterialPtr brakeLightMaterial;
  Ref<TrafficVehicleController> carController;

  static void Bind(MethodTable<BrakeLightEmission>& m);
  void Start() override;
  void Update() override;

 private:
  bool ready_ = false;
  bool lit_ = false;  // the lights were on last frame
};
