/*
 * Sets up the city's limits, reference point and shared texture when the scene's controller
 * awakes, publishes it as `manager` and hooks the hero's money pickup into the traffic service.
 */
#include "world/ai_contoller.h"

#include "platform/kits/traffic/traffic_service.h"
#include "world/traffic_money.h"

void AIContoller::Bind(MethodTable<AIContoller>& m) {
  m.Field("maxVehicles", &AIContoller::maxVehicles);
  m.Field("maxHumans", &AIContoller::maxHumans);
  m.Field("currentVehicles", &AIContoller::currentVehicles);
  m.Field("currentHumans", &AIContoller::currentHumans);
  m.Field("player", &AIContoller::player);
  m.Field("playerCamera", &AIContoller::playerCamera);
  m.Field("vehicleCamera", &AIContoller::vehicleCamera);
  m.Field("PublicTexture", &AIContoller::PublicTexture);
  m.Field("ramCheck", &AIContoller::ramCheck);
}

void AIContoller::Awake() {
  ramCheck = SystemInfo::systemMemorySize();
  // Both limits replace whatever the scene data holds.
  maxVehicles = 10;
  maxHumans = 10;
  // Likewise overrides a `player` set in the scene.
  player = playerCamera;
  manager = Ref(this);
  if (PublicMaterial && !PublicTexture.empty()) {
    // One of the first two, when there are two.
    const int pick = Random::Range(0, std::min<int>(2, static_cast<int>(PublicTexture.size())));
    PublicMaterial->mainTexture = PublicTexture[pick];
  }
  // Cars the hero drives through the city pick up its money.
  runtime().Service<TrafficService>().onMoney = TakeTrafficMoney;
}

void AIContoller::OnDestroy() {
  // Cleared only while it still points here: another controller may have taken the slot before
  // this one is destroyed.
  if (manager.get() == Ref(this)) manager = Ref<AIContoller>();
}
