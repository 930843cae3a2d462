#include "world/traffic_money.h"

#include "platform/engine/facades.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphic.h"
#include "shell/profile_keys.h"

namespace {
// The career manager's coin read-out, reached by its published names (the career folder
// builds on this one, not the other way round).
Text* CareerCoinText() {
  const TypeInfo* type = TypeRegistry::Find("CareerGamePlayManager");
  if (!type) return nullptr;
  const FieldInfo* field = type->FindField("coinText");
  if (!field) return nullptr;
  for (GameObject* o : CurrentRuntime().AllObjects()) {
    if (!o || o->destroyed()) continue;
    for (auto& c : o->components())
      if (c && !c->destroyed() && &c->type() == type)
        return dynamic_cast<Text*>(field->get(*c).object);
  }
  return nullptr;
}

// The floating score pop-up, by its published name, as above.
void ShowFloatingAmount(int amount) {
  const TypeInfo* type = TypeRegistry::Find("FloatingPoint");
  const MethodInfo* show = type ? type->FindMethod("showFloatingText") : nullptr;
  if (!show) return;
  for (GameObject* o : CurrentRuntime().AllObjects()) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c && !c->destroyed() && &c->type() == type) {
        show->call(*c, MethodArg(static_cast<float>(amount)));
        return;
      }
  }
}
}  // namespace

void TakeTrafficMoney(TrafficVehicleAI& car, Collider& money) {
  if (car.vehicleStatus != VehicleStatus::Player || !money.gameObject().CompareTag("Money")) return;
  const int amount = Random::Range(9, 14) * 10;
  ShowFloatingAmount(amount);
  const int coins = profile::AddCoins(amount);
  if (Text* text = CareerCoinText()) text->text = std::to_string(coins);
  money.gameObject().SetActive(false);
}
