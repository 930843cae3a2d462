#include "world/brake_light_emission.h"

#include "platform/kits/traffic/traffic_vehicle_controller.h"

void BrakeLightEmission::Bind(MethodTable<BrakeLightEmission>& m) {
  m.Field("brakeLightRenderer", &BrakeLightEmission::brakeLightRenderer);
  m.Field("carController", &BrakeLightEmission::carController);
}

void BrakeLightEmission::Start() {
  if (!carController) carController = Ref(GetComponentInParent<TrafficVehicleController>());
  if (!carController || !brakeLightRenderer) {
    Debug::LogError("BrakeLightEmission on " + gameObject().name +
                    ": the car's vehicle controller or the brake light renderer is missing.");
    return;
  }
  // This car's own copy, so one car braking does not light every car of the model.
  for (const MaterialPtr& m : brakeLightRenderer->materials())
    if (m && m->name.find("Light") != std::string::npos) {
      brakeLightMaterial = m;
      break;
    }
  if (!brakeLightMaterial) {
    Debug::Log("Brake light material not found in the renderer.");
    return;
  }
  ready_ = true;
}

void BrakeLightEmission::Update() {
  if (!ready_ || !carController || !brakeLightMaterial) return;
  const bool on = carController->controls.brake > 0;
  // Said once as the brakes go on, not every frame a car stands at a light.
  if (on && !lit_) Debug::Log("bRAKING");
  lit_ = on;
  if (on) brakeLightMaterial->EnableKeyword("_EMISSION");
  else brakeLightMaterial->DisableKeyword("_EMISSION");
}
