/*
 * Shows one half of the selection scene according to CareerSelection, then asks for an
 * interstitial in Start.
 */
#include "shell/selection_script.h"

#include "monetization/ads_helper.h"
#include "shell/profile_keys.h"

void selectionScript::Bind(MethodTable<selectionScript>& m) {
  m.Field("playerSelection", &selectionScript::playerSelection);
  m.Field("vehicleSelection", &selectionScript::vehicleSelection);
}

void selectionScript::Awake() {
  int selection = Prefs::GetInt(keys::CareerSelection);
  // Parking is 0, so an unset key also lands on the vehicle screen, as does a number outside the
  // listed modes.
  bool hero = selection == mode::careerSelection::Career ||
              selection == mode::careerSelection::BeatEmUp ||
              selection == mode::careerSelection::RingFight;
  if (playerSelection) playerSelection->SetActive(hero);
  if (vehicleSelection) vehicleSelection->SetActive(!hero);
}

void selectionScript::Start() {
  if (AdsHelper::instance) AdsHelper::instance->ShowInterstitialByIndex(1);
}
