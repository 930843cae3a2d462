/*
 * Offers one random vehicle model per enable and grants it on claim. DrawOffer keeps the pick in
 * randomIndex; giveReward records that number as owned, swaps the parking dialog's buttons if the
 * dialog exists, and stores the number as the car choice.
 */
#include "hero/reward_vehicles.h"

#include "shell/game_dialog.h"
#include "shell/profile_keys.h"

void rewardVehicles::Bind(MethodTable<rewardVehicles>& m) {
  m.Add("giveReward", &rewardVehicles::giveReward);
  m.Add("DrawOffer", &rewardVehicles::DrawOffer);
  m.Field("vehicleList", &rewardVehicles::vehicleList);
  m.Field("randomIndex", &rewardVehicles::randomIndex);
}

void rewardVehicles::Awake() { instance = Ref(this); }

void rewardVehicles::OnEnable() { DrawOffer(); }

void rewardVehicles::DrawOffer() {
  if (vehicleList.empty()) return;
  for (auto& v : vehicleList)
    if (v) v->SetActive(false);
  // The upper end is excluded: four vehicles give 0 to 3.
  randomIndex = Random::Range(0, static_cast<int>(vehicleList.size()));
  if (vehicleList[randomIndex]) vehicleList[randomIndex]->SetActive(true);
}

void rewardVehicles::giveReward() {
  profile::OwnVehicle(randomIndex);
  if (Game_Dialog::instance) {
    if (Game_Dialog::instance->successBtns) Game_Dialog::instance->successBtns->SetActive(true);
    if (Game_Dialog::instance->rewardBtns) Game_Dialog::instance->rewardBtns->SetActive(false);
  }
  Prefs::SetInt(keys::enableCars, randomIndex);
}
