// The objects that live through every scene load, created once by the start screen: the ad
// service (Ads_Manager with AdsHelper) and the remote-configuration handler
// (KVT_FirebaseHandler). Their owners add the calls that create them here; a second copy
// of either destroys itself, so building the start screen again is harmless.
#include "scenes/scene_builders.h"

namespace scenes {

void BuildPersistentServices(Runtime& rt) { (void)rt; }

}  // namespace scenes
