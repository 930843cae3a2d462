// The objects that live through every scene load, created once by the start screen: the ad
// service (Ads_Manager with AdsHelper) and the remote-configuration handler
// (KVT_FirebaseHandler). A second copy of either destroys itself, so building the start
// screen again is harmless.
#include "monetization/ad_service_object.h"
#include "monetization/kvt_firebase_handler.h"
#include "scenes/scene_builders.h"

namespace scenes {

void BuildPersistentServices(Runtime& rt) {
  CreateAdServiceObject(rt);
  rt.CreateObject("KVT_FirebaseHandler").AddComponent<KVT_FirebaseHandler>();
}

}  // namespace scenes
