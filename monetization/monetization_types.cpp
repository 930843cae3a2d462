/*
 * Hands the three component types of the monetization code to the engine's type registration.
 */
#include "monetization/monetization_types.h"

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "monetization/kvt_firebase_handler.h"

void RegisterMonetizationTypes() {
  RegisterType<Ads_Manager>();
  RegisterType<AdsHelper>();
  RegisterType<KVT_FirebaseHandler>();
}
