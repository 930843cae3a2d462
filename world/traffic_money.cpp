/*
 * Pays out street money touched by the player's car: adds the coins, updates the pop-up and the
 * read-out, and removes the pickup.
 */
#include "world/traffic_money.h"

#include "platform/engine/facades.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphic.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void TakeTrafficMoney(TrafficVehicleAI& car, Collider& money) {
  if (car.vehicleStatus != VehicleStatus::Player || !money.gameObject().CompareTag("Money")) return;
  // The upper bound is exclusive for integers, so a draw of 9 to 13 gives 90 to 130 in steps of
  // ten.
  const int amount = Random::Range(9, 14) * 10;
  // The career's pop-up and coin read-out live above this folder.
  peer::Call(peer::FindController(links::FloatingPoint), links::FloatingPoint_showFloatingText,
             MethodArg(static_cast<float>(amount)));
  const int coins = profile::AddCoins(amount);
  if (Text* text = peer::ComponentField<Text>(peer::FindController(links::CareerGamePlayManager), links::Career_coinText))
    text->text = std::to_string(coins);
  // Deactivated so the same money is not collected twice.
  money.gameObject().SetActive(false);
}
